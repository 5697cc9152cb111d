#pragma once

#include "platform/engine/component.h"

namespace kindling {

/// Flies the object it sits on (the main camera) under the input set's names while the game has no movement of
/// its own: "Horizontal" and "Vertical" move along the view, "Mouse X" and "Mouse Y" turn it (while the cursor is
/// locked, or from the touch layout's look pad), Space rises, C sinks, LeftShift flies faster. It runs on real
/// time, so it still flies while the game is paused.
class FreeFlyCamera : public Component {
public:
    static constexpr float kSpeed = 6.0f;
    static constexpr float kFastFactor = 4.0f;
    /// Degrees per unit of the look axes.
    static constexpr float kLookSpeed = 2.0f;

    void Start() override;
    void Update() override;

private:
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
};

} // namespace kindling
