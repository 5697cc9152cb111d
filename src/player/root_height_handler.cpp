/*
 * Eases the local height of its object between standing and crouching. The Crouch listeners only
 * set a target and a flag; FixedUpdate does the moving, so a change of direction halfway continues
 * from the current offset.
 */
#include "player/root_height_handler.h"

#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"

#include <cmath>

namespace kindling {

void RootHeightHandler::Start() {
    m_Run.m_InitialHeight = transform().localPosition().y;
    if (PlayerEventHandler* player = Player()) {
        player->Crouch.AddStartListener(Bind<&RootHeightHandler::OnStart_Crouch>(this));
        player->Crouch.AddStopListener(Bind<&RootHeightHandler::OnStop_Crouch>(this));
    }
}

void RootHeightHandler::OnStart_Crouch() {
    m_Run.m_TargetOffset = m_CrouchOffset;
    m_Run.m_Moving = true;
}

void RootHeightHandler::OnStop_Crouch() {
    m_Run.m_TargetOffset = 0.0f;
    m_Run.m_Moving = true;
}

void RootHeightHandler::FixedUpdate() {
    if (!m_Run.m_Moving) {
        return;
    }
    // MoveTowards does not pass its target, so the step after arrival ends the movement here.
    if (std::fabs(m_Run.m_CurrentOffsetOnY - m_Run.m_TargetOffset) <= Mathf::Epsilon) {
        m_Run.m_Moving = false;
        return;
    }
    // With m_CrouchSpeed 5 and a delta of 0.02 s a step covers 0.1, so an offset of -1 takes about
    // ten steps.
    m_Run.m_CurrentOffsetOnY =
        Mathf::MoveTowards(m_Run.m_CurrentOffsetOnY, m_Run.m_TargetOffset, m_CrouchSpeed * Time::unscaledDeltaTime());
    transform().SetLocalPosition(Vector3(0.0f, m_Run.m_InitialHeight + m_Run.m_CurrentOffsetOnY, 0.0f));
}

} // namespace kindling
