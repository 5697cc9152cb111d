#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/physics/ray.h"
#include "platform/render/matrix4x4.h"
#include "platform/ui/rect.h"

namespace kindling {

/// A perspective view from its object's position along its forward axis (+Z), X to the right, Y up. It draws into
/// its viewport rectangle of the screen, given in viewport units (0..1 of the screen's width and height, from the
/// bottom left); cameras with a greater depth draw later, over those below. The object's scale does not change
/// the view.
///
/// Point spaces: a viewport point is (x, y) in viewport units of the camera's own rectangle with z the distance
/// along the camera's forward axis; a screen point is (x, y) in pixels from the bottom left of the screen with the
/// same z.
class Camera : public Component {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, Camera>& fields);
    static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

    /// The first enabled camera (in the order cameras were enabled) on an active object tagged "MainCamera", or
    /// null when there is none.
    static Camera* main();

    /// Vertical field of view in degrees, kept within 0.00001..179.
    float fieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float distance);
    float farClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float distance);
    /// The viewport rectangle in viewport units, each edge kept within 0..1.
    Rect rect() const { return m_Rect; }
    void SetRect(Rect rect);
    float depth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }

    /// The viewport rectangle in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    /// Width over height of the viewport (1 for an empty one).
    float aspect() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// The ray from the near plane through the viewport point (its z is not used), away from the camera.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;

    /// World to view space (the camera at the origin looking along +Z).
    Matrix4x4 worldToCameraMatrix() const;
    /// View space to clip space (depth -1 at the near plane, 1 at the far plane).
    Matrix4x4 projectionMatrix() const;

    /// Keeps the fields from designer data within their ranges, as the setters do.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_FieldOfView = 60.0f;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000.0f;
    Rect m_Rect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_Depth = 0.0f;
};

} // namespace kindling
