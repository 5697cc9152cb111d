/*
 * Flies an object by turning look axes into yaw and pitch, then moving along the freshly turned
 * view.
 */
#include "client/free_fly_camera.h"

#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"

#include <algorithm>

namespace kindling {

void FreeFlyCamera::Start() {
    const Vector3 euler = transform().eulerAngles();
    m_Yaw = euler.y;
    // Euler angles may come back as 0 to 360, so 350 becomes -10 and fits the clamp in Update.
    m_Pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
}

void FreeFlyCamera::Update() {
    Engine& engine = gameObject().engine();
    const InputLayer& input = engine.System<InputLayer>();
    const float dt = engine.time().unscaledDeltaTime();
    m_Yaw += input.GetAxisRaw("Mouse X") * kLookSpeed;
    // Stopping at 89 degrees keeps the view from tipping over the vertical.
    m_Pitch = std::clamp(m_Pitch - input.GetAxisRaw("Mouse Y") * kLookSpeed, -89.0f, 89.0f);
    transform().SetRotation(Quaternion::Euler(m_Pitch, m_Yaw, 0.0f));

    Vector3 move =
        transform().forward() * input.GetAxis("Vertical") + transform().right() * input.GetAxis("Horizontal");
    if (input.GetKey(KeyCode::Space)) {
        move += Vector3::up();
    }
    if (input.GetKey(KeyCode::C)) {
        move -= Vector3::up();
    }
    const float speed = kSpeed * (input.GetKey(KeyCode::LeftShift) ? kFastFactor : 1.0f);
    // Clamping keeps diagonals from being faster: forward plus right, about 1.41 long, is cut to
    // 1.
    transform().SetPosition(transform().position() + Vector3::ClampMagnitude(move, 1.0f) * speed * dt);
}

} // namespace kindling
