/*
 * Places loose items from a loot table at the spawn points found through one object. SpawnItem
 * takes effect once per component, whoever calls it first, and starts a routine that rolls the
 * table for each point, creates the item's world object there and hands the rolled item to its
 * pickup.
 */
#include "items/spawner_master.h"

#include "items/savable_item.h"
#include "items/spawner_master_setting.h"
#include "platform/data/template_library.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "player/item_pickup.h"

namespace kindling {

GameObject* ItemSpawner::SpawnItemNow(const TemplateRef& spawnedPrefab) {
    return Templates::Instantiate(spawnedPrefab, transform().position(), Quaternion::identity());
}

void SpawnerMaster::Start() {
    SpawnItem();
}

void SpawnerMaster::SpawnItem() {
    if (m_Spawned) {
        return;
    }
    // Set before the routine starts, so a second call while it still waits for the end of the
    // frame starts nothing.
    m_Spawned = true;
    StartCoroutine(C_Spawn());
}

Routine SpawnerMaster::C_Spawn() {
    co_await WaitForEndOfFrame{};
    const auto table = ItemTables::LootTable(itemSpawnSetting.name);
    if (!table) {
        Log::Warning("[SpawnerMaster] - \"" + gameObject().name() + "\" has no loot table; nothing is spawned.");
        co_return;
    }
    for (ItemSpawner* point : gameObject().GetComponentsInChildren<ItemSpawner>(true)) {
        std::shared_ptr<SavableItem> item;
        // A failed roll leaves only this point empty; the remaining points still get their own
        // rolls.
        if (!table->GetTheSavableItem(item)) {
            continue;
        }
        const TemplateRef& prefab = item->ItemData()->m_WorldObject;
        if (prefab.empty()) {
            Log::Warning("[SpawnerMaster] - \"" + item->Name() + "\" has no world object; the spawn point \"" +
                         point->gameObject().name() + "\" stays empty.");
            continue;
        }
        GameObject* spawned = point->SpawnItemNow(prefab);
        if (ItemPickup* pickup = spawned ? spawned->GetComponent<ItemPickup>() : nullptr) {
            pickup->ItemToAdd = item;
        }
    }
}

} // namespace kindling
