#pragma once

#include "events/callback.h"
#include "events/player_event_handler.h"
#include "platform/engine/ref.h"
#include "player/generic_vitals.h"
#include "player/stat_depleter.h"
#include "player/stat_regen_data.h"
#include "world/sound_player.h"

namespace kindling {

/// The player's vitals and metabolism: stamina spent by running and jumping and regained at rest, hunger and thirst
/// draining and hurting when empty, armour defence on every health change, health regeneration at the researched
/// rate and full health after sleep. StopMetabolism freezes all of it (damage still arrives), and so does a stopped
/// game clock.
///
/// There is one: the first to start keeps Instance while it lives, and a later one destroys its object at start.
/// Lifecycle: Start claims Instance, registers the health tryer (see GenericVitals), the Run start tryer and the
/// Jump start and Sleep stop listeners on the player hub. Update runs the metabolism.
class PlayerVitals : public GenericVitals {
public:
    PlayerVitals() = default;

    /// The one player vitals component; none before it has started or once it is destroyed.
    static PlayerVitals* Instance();

    bool m_StopMetabolism = false;
    StatRegenData m_StaminaRegeneration;
    /// The heavy-breathing sounds, played without a position, at random but never the one played last.
    SoundPlayer m_BreathingHeavyAudio;
    /// Seconds between two heavy-breathing sounds.
    float m_BreathingHeavyDuration = 11.0f;
    float m_JumpStaminaTake = 15.0f;
    StatDepleter m_ThirstDepletion{DepleterType::thirst};
    StatDepleter m_HungerDepletion{DepleterType::hunger};
    bool m_SleepRestoresHealth = true;
    /// Game time the breathing sound last started.
    float m_LastHeavyBreathTime = 0.0f;

    /// The player hub, from which the save reads Health, Stamina, Thirst and Hunger.
    PlayerEventHandler* GetPlayerVital();
    /// Restores the four meters in this order, with change listeners (a health of 0 is a death) and without asking
    /// any tryer. A saved file is outside input: each value is held within 0..100, and one that is not a number
    /// counts as full.
    void SetPlayerVital(float health, float stamina, float thirst, float hunger);
    void StopMetabolism() { m_StopMetabolism = true; }
    void ResumeMetabolism() { m_StopMetabolism = false; }
    void ModifyStamina(float delta);

    void Start() override;
    /// The armour share: the player absorbs the researched resistance.
    float GetResistance() override;
    void Update() override;
    /// Scales Delta in the record by the defence factor (1 − Defense / 100, never below 0), heals and hits alike,
    /// then decides as every vitals do.
    bool Try_ChangeHealth(const std::shared_ptr<HealthEventData>& data) override;

    /// The designer fields: the base ones, then the metabolism's. The metabolism switch and the breathing time are
    /// running state.
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        GenericVitals::DescribeFields(fields);
        fields.Field("m_StaminaRegeneration", &PlayerVitals::m_StaminaRegeneration)
            .Field("m_BreathingHeavyAudio", &PlayerVitals::m_BreathingHeavyAudio)
            .Field("m_BreathingHeavyDuration", &PlayerVitals::m_BreathingHeavyDuration)
            .Field("m_JumpStaminaTake", &PlayerVitals::m_JumpStaminaTake)
            .Field("m_ThirstDepletion", &PlayerVitals::m_ThirstDepletion)
            .Field("m_HungerDepletion", &PlayerVitals::m_HungerDepletion)
            .Field("m_SleepRestoresHealth", &PlayerVitals::m_SleepRestoresHealth);
    }

private:
    bool TryStart_Run();
    void OnStart_Jump();
    void OnStop_Sleep();

    PlayerEventHandler* Player();

    Ref<PlayerEventHandler> m_Player;
};

} // namespace kindling
