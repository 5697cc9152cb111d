#pragma once

#include "events/message.h"
#include "platform/audio/audio_source.h"
#include "player/fp_object.h"
#include "player/surface_type.h"
#include "world/sound_player.h"

namespace kindling {

/// A melee weapon in the hands: a swing with a cooldown when the attack is accepted; the swing animation raises
/// "Woosh" (the swing sound) and, at the moment of impact, "Hit", which deals the damage to what lies under the
/// crosshair, sounds like its surface and wears the item by 1 "Durability".
///
/// A holstered object never hits: a swing that lands after the player switched items does nothing, so only the
/// item that swung ever wears or breaks.
///
/// Lifecycle: Start listens to its own m_EventHandler; the animator on its object raises the events
/// (OnAnimationEvent), which are relayed there.
class FPMelee : public FPWeaponBase {
public:
    /// The swing animation's two moments, sent by the first-person animation.
    struct EventHandler {
        Message<> Hit;
        Message<> Woosh;
    };
    EventHandler m_EventHandler;

    float m_MaxReach = 1.5f;
    float m_TimeBetweenAttacks = 0.8f;
    float m_DamagePerHit = 15.0f;
    /// Not used by the hit.
    float m_ImpactForce = 15.0f;
    Ref<AudioSource> m_AudioSource;
    SoundPlayer m_AttackAudio;
    SoundType m_SoundType = SoundType::Hit;

    /// True when the swing will reach something.
    Message<bool> m_MeleeAttack;
    Message<> m_Miss;
    Message<> m_Hit;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        FPWeaponBase::DescribeFields(f);
        f.Field("m_MaxReach", &FPMelee::m_MaxReach)
            .Field("m_TimeBetweenAttacks", &FPMelee::m_TimeBetweenAttacks)
            .Field("m_DamagePerHit", &FPMelee::m_DamagePerHit)
            .Field("m_ImpactForce", &FPMelee::m_ImpactForce)
            .Field("m_AudioSource", &FPMelee::m_AudioSource)
            .Field("m_AttackAudio", &FPMelee::m_AttackAudio)
            .Field("m_SoundType", &FPMelee::m_SoundType);
    }

    void Start() override;
    void OnAnimationEvent(const std::string& name) override;

    /// Refused during the cooldown; otherwise tells whether the swing reaches, sends m_Attack, arms the cooldown
    /// and starts the swing animation (the trigger "Attack" of the animator on this object).
    bool TryAttackOnce(Component* camera) override;
    bool TryAttackContinuously(Component* camera) override { return TryAttackOnce(camera); }

    float nextUseTime() const { return m_Swing.nextUseTime; }

protected:
    /// The damage delivery at the impact moment.
    virtual void On_Hit();
    void On_Woosh();

private:
    /// Run-time state, never copied from a template.
    struct Swing {
        float nextUseTime = 0.0f;
    } m_Swing;
};

} // namespace kindling
