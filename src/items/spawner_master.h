#pragma once

#include "items/item_tables.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"

namespace kindling {

/// One spawn point of an item spawner group; only its position matters.
class ItemSpawner : public Component {
public:
    /// A copy of the world object at the spawn point, unrotated.
    GameObject* SpawnItemNow(const TemplateRef& spawnedPrefab);
};

/// A group of spawn points that places loose items from a loot table once per new game.
class SpawnerMaster : public Component {
public:
    AssetRef<LootTableAsset> itemSpawnSetting;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("itemSpawnSetting", &SpawnerMaster::itemSpawnSetting);
    }

    /// Without a game flow to call SpawnItem, the group spawns by itself.
    void Start() override;
    /// Starts the spawn routine: at the end of this frame, one category roll per spawn point. The loose item
    /// carries the item and count the roll chose; an item without a world object is skipped with a warning.
    void SpawnItem();

private:
    Routine C_Spawn();
    bool m_Spawned = false;
};

} // namespace kindling
