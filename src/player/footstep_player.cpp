/*
 * Turns movement and the hub's jump and land events into sounds of the surface below. FixedUpdate
 * gathers distance in m_State and hands a full step to PlayFootstep, while the two listeners play
 * their sounds directly. These routes all ask GetDataFromBelow for the surface first and stay
 * silent when it finds none.
 */
#include "player/footstep_player.h"

#include "events/game_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/ray.h"
#include "player/surface_database.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(ItemSelectionMethod) {
    static constexpr EnumName kNames[] = {{"Randomly", 0}, {"RandomlyButExcludeLast", 1}, {"InSequence", 2}};
    return kNames;
}

void FootstepPlayer::Start() {
    if (PlayerEventHandler* player = Player()) {
        player->Jump.AddStartListener(Bind<&FootstepPlayer::OnStart_Jump>(this));
        player->Land.AddListener(Bind<&FootstepPlayer::On_Land>(this));
    }
}

void FootstepPlayer::FixedUpdate() {
    PlayerEventHandler* player = Player();
    if (!player) {
        return;
    }
    // Distance covered in the air is not counted, but what was gathered before leaving the ground
    // is kept.
    if (player->IsGrounded.Get()) {
        m_State.accumulatedDistance += player->Velocity.Get().magnitude() * Time::fixedDeltaTime();
    }
    // The length is chosen anew each physics step: 1.8 gathered while running plays nothing, but
    // dropping to a walk then plays a step, as 1.8 exceeds 1.7.
    const float stepLength = player->Run.Active ? m_RunStepLength : m_WalkStepLength;
    if (m_State.accumulatedDistance > stepLength) {
        PlayFootstep();
        m_State.accumulatedDistance = 0.0f;
    }
}

void FootstepPlayer::PlayFootstep() {
    SurfaceData* ground = GetDataFromBelow();
    if (!ground) {
        return;
    }
    AudioSource* source = nullptr;
    // The field starts at Left, so the first step sounds from the right foot. A step without a
    // surface has already returned and does not switch feet.
    if (m_State.lastFroundedFoot == FootType::Left) {
        source = m_RightFootSource.get();
        m_State.lastFroundedFoot = FootType::Right;
    } else {
        source = m_LeftFootSource.get();
        m_State.lastFroundedFoot = FootType::Left;
    }
    const PlayerEventHandler* player = Player();
    const float volume = player && player->Run.Active ? m_RunVolumeFactor : m_WalkVolumeFactor;
    ground->PlaySound(m_FootstepSelectionMethod, SoundType::Footstep, volume, source);
}

SurfaceData* FootstepPlayer::GetDataFromBelow() {
    const auto& database = GameController::SurfaceDatabase();
    if (!database) {
        Log::Warning("No surface database found! can't play any footsteps...");
        return nullptr;
    }
    // Starting 0.1 above the position keeps the ray from beginning at or just under the ground it
    // should meet.
    const Ray ray(transform().position() + Vector3::up() * 0.1f, Vector3::down());
    return database->GetSurfaceData(ray, 1.0f, m_Mask);
}

void FootstepPlayer::OnStart_Jump() {
    if (SurfaceData* ground = GetDataFromBelow()) {
        ground->PlaySound(ItemSelectionMethod::RandomlyButExcludeLast, SoundType::Jump, 1.0f, m_AudioSource.get());
    }
}

void FootstepPlayer::On_Land(const float& landSpeed) {
    SurfaceData* ground = GetDataFromBelow();
    if (ground && landSpeed >= m_LandSpeedThreeshold) {
        ground->PlaySound(ItemSelectionMethod::RandomlyButExcludeLast, SoundType::Land, 1.0f, m_AudioSource.get());
        m_State.accumulatedDistance = 0.0f;
    }
}

} // namespace kindling
