/*
 * Runs a creature's death as one sequence, set off by a health change. Start subscribes
 * OnChanged_Health to the hub that Entity() returns, and the listener calls Die when health reads
 * 0 and m_Run.dead is still false. Die works through its steps in one call, except for the ragdoll
 * freeze, which waits in a coroutine. That coroutine and OnDisable share m_Run.freezePending, so
 * just one of them freezes the body.
 */
#include "creatures/entity_death_handler.h"

#include "creatures/ragdoll.h"
#include "frontend/analytic_manager.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"

namespace kindling {

const std::vector<std::string>& EntityDeathHandler::AlwaysStoppedAtDeath() {
    static const std::vector<std::string> kTypes = {"AIBrain", "AISettings", "NavMeshAgent"};
    return kTypes;
}

void EntityDeathHandler::Awake() {
    if (m_EnableRagdoll && !m_Ragdoll) {
        Log::Warning("The ragdoll option has been enabled but no ragdoll object is assigned!");
    }
}

void EntityDeathHandler::Start() {
    EntityEventHandler* entity = Entity();
    if (!entity) {
        Log::Error("EntityDeathHandler on \"" + name() + "\": no entity hub on the object or above it.");
        SetEnabled(false);
        return;
    }
    entity->Health.AddChangeListener({this, &EntityDeathHandler::OnChanged_Health});
}

void EntityDeathHandler::OnChanged_Health() {
    EntityEventHandler* entity = Entity();
    if (entity && entity->Health.Get() == 0.0f && !m_Run.dead) {
        Die();
    }
}

void EntityDeathHandler::StopByType(const std::string& typeName) {
    // The search starts at the hub's object, which may sit above this one, so parts beside the
    // handler are found too.
    GameObject& root = Entity() ? Entity()->gameObject() : gameObject();
    std::vector<Component*> found;
    root.GetComponentsInChildren<Component>(found, true);
    for (Component* component : found) {
        // The type name must match exactly. The handler passes over itself, so a list naming its
        // own type cannot switch it off in the middle of Die.
        if (component->componentType().name != typeName || component == this) {
            continue;
        }
        if (dynamic_cast<Animator*>(component)) {
            Objects::Destroy(*component);
        } else {
            component->SetEnabled(false);
        }
    }
}

void EntityDeathHandler::Die() {
    // Set before any other step, so a health change during or after Die cannot start a second
    // death.
    m_Run.dead = true;
    AnalyticManager::AddKillCount();
    m_DeathAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1.0f);

    if (m_EnableRagdoll) {
        if (Ragdoll* ragdoll = m_Ragdoll.get()) {
            ragdoll->Enable();
            m_Run.freezePending = true;
            StartCoroutine(C_FreezeRagdoll());
        }
    }
    if (m_EnableDeathAnim) {
        if (Animator* animator = GetComponent<Animator>()) {
            animator->SetTrigger("Die");
        }
    }
    for (const Ref<GameObject>& object : m_ObjectsToDisable) {
        if (GameObject* target = object.get()) {
            target->SetActive(false);
        }
    }
    for (const std::string& typeName : m_BehavioursToDisable) {
        StopByType(typeName);
    }
    for (const std::string& typeName : AlwaysStoppedAtDeath()) {
        StopByType(typeName);
    }
    // Disabling comes before enabling, so a collider in both lists ends up enabled.
    for (const Ref<Collider>& collider : m_CollidersToDisable) {
        if (Collider* c = collider.get()) {
            c->SetEnabled(false);
        }
    }
    for (const Ref<Collider>& collider : m_CollidersToEnable) {
        if (Collider* c = collider.get()) {
            c->SetEnabled(true);
        }
    }
    GameObject& body = Entity() ? Entity()->gameObject() : gameObject();
    // With the default 10 s and the freeze after 3 s, a ragdoll lies still for about 7 s before it
    // goes.
    Objects::Destroy(body, m_DestroyTimer);
    if (EntityEventHandler* entity = Entity()) {
        entity->Death.Send();
    }
}

Routine EntityDeathHandler::C_FreezeRagdoll() {
    co_await WaitForSeconds{RAGDOLL_FREEZE_DELAY};
    // OnDisable may have frozen the ragdoll and cleared the flag during the wait.
    if (m_Run.freezePending) {
        m_Run.freezePending = false;
        if (Ragdoll* ragdoll = m_Ragdoll.get()) {
            ragdoll->Disable();
        }
    }
}

void EntityDeathHandler::OnDisable() {
    if (m_Run.freezePending) {
        m_Run.freezePending = false;
        if (Ragdoll* ragdoll = m_Ragdoll.get()) {
            ragdoll->Disable();
        }
    }
}

} // namespace kindling
