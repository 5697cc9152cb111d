#pragma once

#include "creatures/ragdoll.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"

#include "events/entity_behaviour.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "world/sound_player.h"

#include <string>
#include <vector>

namespace kindling {

/// Turns a creature whose health reached 0 into a body: the kill is counted, the death sound plays, the ragdoll
/// falls (and freezes 3 s later) or the death animation runs, the listed parts switch off or on, the object is
/// destroyed m_DestroyTimer seconds later and the hub's Death is sent. It runs once per creature.
///
/// m_BehavioursToDisable names component types (as the data names them) found on the creature and below it: an
/// animator among them is destroyed, anything else disabled. The creature's planner, settings and navigation agent
/// stop whatever the list says, so a dead body never thinks, walks or strikes.
///
/// Lifecycle: Awake checks the ragdoll option; Start listens to the hub's Health.
class EntityDeathHandler : public EntityBehaviour {
public:
    static constexpr float RAGDOLL_FREEZE_DELAY = 3.0f;

    EntityDeathHandler() = default;

    Ref<AudioSource> m_AudioSource;
    SoundPlayer m_DeathAudio;
    std::vector<Ref<GameObject>> m_ObjectsToDisable;
    std::vector<std::string> m_BehavioursToDisable;
    std::vector<Ref<Collider>> m_CollidersToDisable;
    std::vector<Ref<Collider>> m_CollidersToEnable;
    bool m_EnableRagdoll = false;
    Ref<Ragdoll> m_Ragdoll;
    bool m_EnableDeathAnim = false;
    float m_DestroyTimer = 10.0f;

    /// The type names that stop at death even when the designers do not list them.
    static const std::vector<std::string>& AlwaysStoppedAtDeath();

    void Awake() override;
    void Start() override;
    /// A body switched off before its ragdoll froze freezes at once: its routine cannot run while it is off.
    void OnDisable() override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_AudioSource", &EntityDeathHandler::m_AudioSource)
            .Field("m_DeathAudio", &EntityDeathHandler::m_DeathAudio)
            .Field("m_ObjectsToDisable", &EntityDeathHandler::m_ObjectsToDisable)
            .Field("m_BehavioursToDisable", &EntityDeathHandler::m_BehavioursToDisable)
            .Field("m_CollidersToDisable", &EntityDeathHandler::m_CollidersToDisable)
            .Field("m_CollidersToEnable", &EntityDeathHandler::m_CollidersToEnable)
            .Field("m_EnableRagdoll", &EntityDeathHandler::m_EnableRagdoll)
            .Field("m_Ragdoll", &EntityDeathHandler::m_Ragdoll)
            .Field("m_EnableDeathAnim", &EntityDeathHandler::m_EnableDeathAnim)
            .Field("m_DestroyTimer", &EntityDeathHandler::m_DestroyTimer);
    }

private:
    void OnChanged_Health();
    void Die();
    void StopByType(const std::string& typeName);
    Routine C_FreezeRagdoll();

    /// Run-time state, never copied.
    struct Run {
        bool dead = false;
        bool freezePending = false;
    } m_Run;
};

} // namespace kindling
