/*
 * Switches a compound's direct children one per frame, so the cost of a large camp is spread out.
 * Both public calls meet in Switch, which keeps at most one walk going.
 */
#include "creatures/compound_optimizer.h"

#include "creatures/entity_manager.h"
#include "platform/engine/engine.h"

#include <vector>

namespace kindling {

void CompoundOptimizer::Start() {
    if (EntityManager* registry = EntityManager::Instance()) {
        registry->RegisterSelf(gameObject(), EntityManager::EntityType::COMPOUND);
    }
}

void CompoundOptimizer::ActivateCompound() {
    Switch(true);
}

void CompoundOptimizer::DeactivateCompound() {
    Switch(false);
}

void CompoundOptimizer::Switch(bool active) {
    if (m_Walk.running && m_Walk.active == active) {
        return;
    }
    StopAllCoroutines();
    // Stopping the routine skips its last line, so the flag is cleared by hand.
    m_Walk.running = false;
    if (gameObject().activeInHierarchy()) {
        // Recorded before the routine starts, since a walk without children ends without waiting
        // and clears the flag itself.
        m_Walk = {true, active};
        StartCoroutine(C_Switch(active));
    }
}

Routine CompoundOptimizer::C_Switch(bool active) {
    // The children as they stand now: the walk reaches each of them even when the list changes under it.
    std::vector<Ref<GameObject>> children;
    for (Transform* child : transform().children()) {
        children.emplace_back(&child->gameObject());
    }
    for (const Ref<GameObject>& child : children) {
        // A child destroyed since the list was taken is skipped, though its frame is still spent.
        if (child) {
            child->SetActive(active);
        }
        co_await WaitForEndOfFrame{};
    }
    m_Walk.running = false;
}

} // namespace kindling
