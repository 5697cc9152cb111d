#pragma once

#include "items/item_holder.h"
#include "items/item_tables.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"
#include "player/interactable_object.h"

#include <memory>
#include <span>
#include <vector>

namespace kindling {

class SpawnerMasterSetting;

enum class DropDirection : int { Forward = 0, Up = 1 };
std::span<const EnumName> EnumNamesOf(DropDirection);

/// What an add with overflow did with the units it was given.
struct AddOutcome {
    /// Units that went into the holders.
    int added = 0;
    /// Units thrown into the world as pickups.
    int dropped = 0;
    /// Units that could neither go in nor be dropped (the item has no world object); they stay with the caller.
    int kept = 0;
};

/// A collection of items: the player's inventory, hotbar and equipment, a chest, a corpse, a trader's stock. The
/// holder list is made on first use and filled from the loot table (see SetLootObject).
class LootObject : public InteractableObject {
public:
    // ---- designer fields ----
    bool PlayersLootObject = false;
    bool ExcludeFromSave = false;
    DropDirection m_DropDirection = DropDirection::Forward;
    AssetRef<LootTableAsset> itemSpawnSetting;
    int m_Capacity = 8;
    float m_DropAngularFactor = 150.0f;
    float m_DropSpeed = 8.0f;
    Ref<GameObject> m_DropPoint;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("PlayersLootObject", &LootObject::PlayersLootObject)
            .Field("ExcludeFromSave", &LootObject::ExcludeFromSave)
            .Field("m_DropDirection", &LootObject::m_DropDirection)
            .Field("itemSpawnSetting", &LootObject::itemSpawnSetting)
            .Field("m_Capacity", &LootObject::m_Capacity)
            .Field("m_DropAngularFactor", &LootObject::m_DropAngularFactor)
            .Field("m_DropSpeed", &LootObject::m_DropSpeed)
            .Field("m_DropPoint", &LootObject::m_DropPoint);
    }

    /// The holders, made and filled first when there are none yet.
    const HolderList& ItemHolders();
    /// Whether the holder list exists (filled, restored or made on use).
    bool HasHolderList() const { return m_State.hasHolders; }
    /// The loot table, or null.
    std::shared_ptr<const SpawnerMasterSetting> LootTable() const;

    /// Adds with overflow: stacks, then empty holders; the player's collections push the pick-up message; the rest
    /// is dropped as pickups of at most one stack each (with "Inventory is full" for the player's). Units of an
    /// item without a world object that do not fit are not dropped: they are counted in `kept`.
    AddOutcome AddWithOverflow(const std::shared_ptr<ItemData>& itemData, int amount,
                               const ItemData::PropertyList* customPropertyValues = nullptr);
    bool TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount, int& added,
                    const ItemData::PropertyList* customPropertyValues = nullptr);
    void TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount,
                    const ItemData::PropertyList* customPropertyValues = nullptr);
    /// Adds the item's definition, count and current values (new instances are made; this one is not stored).
    bool TryAddItem(const std::shared_ptr<SavableItem>& theItem, AddOutcome* outcome = nullptr);

    void RemoveItems(std::string_view itemName, int amount);
    int GetItemCount(std::string_view itemName);
    bool HasItem(const std::shared_ptr<SavableItem>& item);

    /// Drops the item as pickups of at most one stack each; false (nothing happens) when it cannot be dropped.
    bool RemoveExcessItem(const std::shared_ptr<SavableItem>& theSavableItem);
    /// Throws the item into the world from this object; false when its definition has neither a world object nor
    /// (for a buildable item) the inventory's default drop object.
    bool Try_DropItem(const std::shared_ptr<SavableItem>& item);

    /// Builds and fills the holder list unless it exists.
    void SetLootObject();
    void ResetLootObject();
    /// Restores saved holders as they are: the loot table is not rolled, now or later.
    void RestoreHolders(HolderList holders);

    void OnInteract() override;
    void Start() override;

private:
    struct State {
        bool hasHolders = false;
        HolderList holders;
    } m_State;
};

} // namespace kindling
