#pragma once

#include "items/item_data.h"
#include "platform/data/data_errors.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class ItemDatabase;
class SavableItem;

struct ItemCategoryChance {
    ItemCategoryEnums theCategory = ItemCategoryEnums::Consumable;
    float chance = 0.2f;
};

struct FixedLootItem {
    std::string itemName;
    int quantity = 1;
    float chance = 1.0f;
};

/// A loot table: random items by category, or (when it has no category entries) a fixed list, each with a chance.
/// Shared and never changed in play. Draws are from [0, 1), so a chance of 1 always comes and 0 never does.
class SpawnerMasterSetting {
public:
    std::string m_Name;
    bool IsTraders = false;
    std::vector<ItemCategoryChance> itemCategoryChances;
    std::vector<FixedLootItem> fixedLootItems;

    /// One category roll over the live database: the first entry whose draw succeeds and whose category has items.
    bool GetTheSavableItem(std::shared_ptr<SavableItem>& savableitem) const;
    bool GetTheSavableItem(std::shared_ptr<SavableItem>& savableitem, const ItemDatabase* database) const;
    /// One fixed-list roll: every entry whose draw succeeds and whose name the database holds.
    std::vector<std::shared_ptr<SavableItem>> GetSavableItemList() const;
    std::vector<std::shared_ptr<SavableItem>> GetSavableItemList(const ItemDatabase* database) const;

    /// A uniform draw in [0, 1) from the engine's generator.
    static float Draw();

    /// Reads {"tables": [{"name", "isTraders", "itemCategoryChances": [{"theCategory", "chance"}],
    /// "fixedLootItems": [{"itemName", "quantity", "chance"}]}]}, checking every item name against `database`.
    static std::vector<std::shared_ptr<SpawnerMasterSetting>>
    ReadAll(const nlohmann::json& document, const DataPlace& file, const ItemDatabase* database, DataErrors& errors);
};

} // namespace kindling
