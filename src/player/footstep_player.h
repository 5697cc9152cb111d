#pragma once

#include "events/player_behaviour.h"
#include "platform/audio/audio_source.h"
#include "platform/data/layer_mask_field.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "player/surface_type.h"
#include "world/sound_player.h"

namespace kindling {

class SurfaceData;

/// The player's steps, jumps and landings, sounding like the ground under the feet. Each physics step it adds the
/// distance walked on the ground and plays a step, alternating feet, once a step length is covered; it plays the
/// ground's jump sound when a jump starts and its land sound after a landing at m_LandSpeedThreeshold or more.
///
/// Lifecycle: Start listens to the hub's Jump start and Land; FixedUpdate walks.
class FootstepPlayer : public PlayerBehaviour {
public:
    ItemSelectionMethod m_FootstepSelectionMethod = ItemSelectionMethod::Randomly;
    float m_LandSpeedThreeshold = 3.0f;
    /// The layers of the ground ray.
    LayerMask m_Mask = LayerMask::Everything();
    /// Jump and landing sounds.
    Ref<AudioSource> m_AudioSource;
    float m_WalkStepLength = 1.7f;
    float m_RunStepLength = 2.0f;
    float m_WalkVolumeFactor = 0.5f;
    float m_RunVolumeFactor = 1.0f;
    Ref<AudioSource> m_LeftFootSource;
    Ref<AudioSource> m_RightFootSource;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_FootstepSelectionMethod", &FootstepPlayer::m_FootstepSelectionMethod)
            .Field("m_LandSpeedThreeshold", &FootstepPlayer::m_LandSpeedThreeshold)
            .Field("m_Mask", &FootstepPlayer::m_Mask)
            .Field("m_AudioSource", &FootstepPlayer::m_AudioSource)
            .Field("m_WalkStepLength", &FootstepPlayer::m_WalkStepLength)
            .Field("m_RunStepLength", &FootstepPlayer::m_RunStepLength)
            .Field("m_WalkVolumeFactor", &FootstepPlayer::m_WalkVolumeFactor)
            .Field("m_RunVolumeFactor", &FootstepPlayer::m_RunVolumeFactor)
            .Field("m_LeftFootSource", &FootstepPlayer::m_LeftFootSource)
            .Field("m_RightFootSource", &FootstepPlayer::m_RightFootSource);
    }

    void Start() override;
    void FixedUpdate() override;

    /// The foot of the last step.
    FootType lastGroundedFoot() const { return m_State.lastFroundedFoot; }
    /// Metres walked since the last step.
    float accumulatedDistance() const { return m_State.accumulatedDistance; }

private:
    void PlayFootstep();
    /// The surface a short ray down from just above the feet meets; none without a database (with a warning).
    SurfaceData* GetDataFromBelow();
    void OnStart_Jump();
    void On_Land(const float& landSpeed);

    /// Run-time state, never copied from a template.
    struct State {
        FootType lastFroundedFoot = FootType::Left;
        float accumulatedDistance = 0.0f;
    } m_State;
};

std::span<const EnumName> EnumNamesOf(ItemSelectionMethod);

} // namespace kindling
