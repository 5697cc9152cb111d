#pragma once

#include "events/player_behaviour.h"

namespace kindling {

/// Lowers the view while the player crouches: on the object that carries the view, it moves the local height from
/// where it was authored toward m_CrouchOffset below it when Crouch starts and back when Crouch stops, at
/// m_CrouchSpeed metres per physics step's worth of real frame time.
///
/// Lifecycle: Start records the authored height and listens to the player's Crouch; FixedUpdate moves the view.
class RootHeightHandler : public PlayerBehaviour {
public:
    float m_CrouchOffset = -1.0f;
    float m_CrouchSpeed = 5.0f;

    void Start() override;
    void FixedUpdate() override;

    float CurrentOffsetOnY() const { return m_Run.m_CurrentOffsetOnY; }

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_CrouchOffset", &RootHeightHandler::m_CrouchOffset)
            .Field("m_CrouchSpeed", &RootHeightHandler::m_CrouchSpeed);
    }

private:
    struct RunState {
        float m_CurrentOffsetOnY = 0.0f;
        float m_InitialHeight = 0.0f;
        float m_TargetOffset = 0.0f;
        bool m_Moving = false;
    };

    void OnStart_Crouch();
    void OnStop_Crouch();

    RunState m_Run;
};

} // namespace kindling
