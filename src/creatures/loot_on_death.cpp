/*
 * Locks a body's loot container and collider at start and unlocks both when the entity's death
 * event fires.
 */
#include "creatures/loot_on_death.h"

#include "items/loot_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"

namespace kindling {

void LootOnDeath::Start() {
    m_LootContainer = GetComponent<LootObject>();
    m_Collider = GetComponent<Collider>();
    EntityEventHandler* entity = Entity();
    // Without a hub the death would never be heard, and without a container there is nothing to
    // open, so the component switches itself off and leaves the collider as it was.
    if (!entity || !m_LootContainer) {
        Log::Error("LootOnDeath on \"" + name() +
                   "\": " + (entity ? "no LootObject on the object" : "no entity hub on the object or above it") +
                   ", the body will not be lootable.");
        SetEnabled(false);
        return;
    }
    entity->Death.AddListener({this, &LootOnDeath::On_Death});
    m_LootContainer->SetEnabled(false);
    if (Collider* collider = m_Collider.get()) {
        collider->SetEnabled(false);
    }
}

void LootOnDeath::On_Death() {
    if (LootObject* loot = m_LootContainer.get()) {
        loot->SetEnabled(true);
    }
    if (Collider* collider = m_Collider.get()) {
        collider->SetEnabled(true);
    }
}

} // namespace kindling
