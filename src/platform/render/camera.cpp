/*
 * Converts points between world, viewport and screen space for a perspective camera, and supplies
 * the matching matrices. World and viewport points are related through the field of view and
 * aspect, viewport and screen points through pixelRect, and the world-to-screen calls chain the
 * two. The rectangle's pixel size is worked out from the screen size at each call, so a resize
 * needs no update here. Enabling and disabling enlist and withdraw the camera with the render
 * system, whose list main() searches.
 */
#include "platform/render/camera.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

namespace kindling {

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return nullptr;
    }
    for (Camera* camera : engine->System<RenderSystem>().cameras()) {
        // A camera destroyed this frame is still listed until the frame ends.
        if (camera->alive() && camera->CompareTag(MAIN_CAMERA_TAG)) {
            return camera;
        }
    }
    return nullptr;
}

// The limits keep the half angle off 0 and 90 degrees, where the tangent is zero or unbounded and
// the conversions would break down.
void Camera::SetFieldOfView(float degrees) {
    m_FieldOfView = std::clamp(degrees, 0.00001f, 179.0f);
}

void Camera::SetNearClipPlane(float distance) {
    m_NearClipPlane = std::max(distance, 0.00001f);
}

void Camera::SetFarClipPlane(float distance) {
    m_FarClipPlane = std::max(distance, m_NearClipPlane + 0.00001f);
}

// Clamps edges, not sizes: x -0.25 with width 0.5 has edges -0.25 and 0.25, and becomes x 0 with
// width 0.25. A negative width ends as 0.
void Camera::SetRect(Rect rect) {
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.xMax(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
    m_Rect = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Near goes before far, because the far plane's lower limit is taken from the near plane.
void Camera::Awake() {
    SetFieldOfView(m_FieldOfView);
    SetNearClipPlane(m_NearClipPlane);
    SetFarClipPlane(m_FarClipPlane);
    SetRect(m_Rect);
}

void Camera::OnEnable() {
    gameObject().engine().System<RenderSystem>().Enlist(*this);
}

void Camera::OnDisable() {
    gameObject().engine().System<RenderSystem>().Withdraw(*this);
}

Rect Camera::pixelRect() const {
    const ScreenState& screen = gameObject().engine().screen();
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    return {m_Rect.x * w, m_Rect.y * h, m_Rect.width * w, m_Rect.height * h};
}

int Camera::pixelWidth() const {
    // Rounds to the nearest pixel: a quarter of 1366 is 341.5 and gives 342.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    // The fallback keeps later divisions by the aspect finite.
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

namespace {

/// Half the view's height at distance 1 along the forward axis.
float HalfHeight(float fieldOfView) {
    return std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
}

} // namespace

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    // At 60 degrees and z 10 the half height is tan(30) * 10, about 5.77, so viewport y 1 lies
    // 5.77 above the axis and y 0.5 on it.
    const float halfHeight = HalfHeight(m_FieldOfView) * viewport.z;
    const float halfWidth = halfHeight * aspect();
    const Vector3 local((viewport.x * 2.0f - 1.0f) * halfWidth, (viewport.y * 2.0f - 1.0f) * halfHeight, viewport.z);
    return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    // A point in the camera's own plane has no place in the view; it is taken as just in front, so the result
    // stays finite.
    const float z = std::fabs(local.z) < 1e-7f ? std::copysign(1e-7f, local.z) : local.z;
    const float halfHeight = HalfHeight(m_FieldOfView) * z;
    const float halfWidth = halfHeight * aspect();
    // Behind the camera z and both half sizes are negative, which mirrors x and y. Such a point
    // can still land within 0..1, so callers must check that the returned z is positive.
    return {(local.x / halfWidth + 1.0f) * 0.5f, (local.y / halfHeight + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Rect r = pixelRect();
    // An empty rectangle gives 0 and avoids dividing by zero.
    return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f,
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    // The near distance stands in for the given z; at z 0 the point would be the camera's own
    // position and the ray would have no direction.
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, m_NearClipPlane});
    return {onNear, onNear - transform().position()};
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::InverseRigid(transform().position(), transform().rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(m_FieldOfView, aspect(), m_NearClipPlane, m_FarClipPlane);
}

} // namespace kindling
