#pragma once

#include "creatures/entity_animation.h"
#include "creatures/entity_detection.h"
#include "creatures/entity_movement.h"
#include "events/ai_behaviour.h"
#include "platform/audio/audio_source.h"
#include "world/sound_player.h"

#include <string>

namespace kindling {

class AIBrain;

/// A planner-driven creature's settings: its legs, eyes and animator records, and the damage of its attacks. The
/// attack animations' events "OnAnimationDamage" and "PlayAttackSounds" land here.
///
/// Lifecycle: Start finds the brain on the object (none is an error naming the object) and initialises the records;
/// every (re)enable gives the legs the right to search a path again; Update steps the legs, then the eyes.
class AISettings : public AIBehaviour {
public:
    AISettings() = default;

    EntityMovement m_Movement;
    EntityDetection m_Detection;
    float m_HitDamage = 25.0f;
    float m_MaxAttackDistance = 2.0f;
    Ref<AudioSource> m_AudioSource;
    SoundPlayer m_AttackSounds;
    EntityAnimation m_Animation;

    AIBrain* Brain() const { return m_Brain.get(); }
    EntityMovement& Movement() { return m_Movement; }
    EntityDetection& Detection() { return m_Detection; }
    EntityAnimation& Animation() { return m_Animation; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnAnimationEvent(const std::string& name) override;

    /// The strike at the damage moment of a swing, against the target the creature chased last. Does nothing when
    /// that target or its hub is gone, or the creature itself is dead.
    void OnAnimationDamage();
    void PlayAttackSounds();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Movement", &AISettings::m_Movement)
            .Field("m_Detection", &AISettings::m_Detection)
            .Field("m_HitDamage", &AISettings::m_HitDamage)
            .Field("m_MaxAttackDistance", &AISettings::m_MaxAttackDistance)
            .Field("m_AudioSource", &AISettings::m_AudioSource)
            .Field("m_AttackSounds", &AISettings::m_AttackSounds);
    }

private:
    Ref<AIBrain> m_Brain;
};

} // namespace kindling
