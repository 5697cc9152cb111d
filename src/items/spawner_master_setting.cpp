/*
 * Rolls loot from a table and reads such tables from a JSON document. GetTheSavableItem walks the
 * category chances in order and stops at the first item that passes, while GetSavableItemList
 * rolls each fixed entry separately and can return several items. Both take their rolls from Draw
 * and have a short form that uses the live item database. ReadAll collects errors as it goes and
 * hands back the tables only when it added none.
 */
#include "items/spawner_master_setting.h"

#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/data/enum_name.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

#include <cmath>
#include <set>

namespace kindling {

// Shifting a 32-bit draw right by 8 leaves 24 bits, which a float holds exactly. Multiplying by
// 1/2^24 then gives a value from 0 up to, but never equal to, 1; the largest, 16777215, ends just
// below it.
float SpawnerMasterSetting::Draw() {
    return static_cast<float>(Engine::Current().random().NextUInt() >> 8) * (1.0f / 16777216.0f);
}

bool SpawnerMasterSetting::GetTheSavableItem(std::shared_ptr<SavableItem>& savableitem) const {
    // Held in a local for the length of the call, because only the raw pointer is passed on.
    const auto database = LiveItemDatabase();
    return GetTheSavableItem(savableitem, database.get());
}

bool SpawnerMasterSetting::GetTheSavableItem(std::shared_ptr<SavableItem>& savableitem,
                                             const ItemDatabase* database) const {
    savableitem.reset();
    if (!database) {
        return false;
    }
    // The order of the entries matters, since a later one is reached only when the earlier ones
    // gave nothing. With two entries at 0.5 that can both supply an item, the first gives it in
    // about 50% of calls, the second in 25%, and 25% end with none.
    for (const ItemCategoryChance& entry : itemCategoryChances) {
        // Draw stays below 1, so a chance of 1 always passes. The comparison includes equality so
        // that a chance of 0 never does, even when Draw returns 0.
        if (Draw() >= entry.chance) {
            continue;
        }
        std::shared_ptr<ItemData> item;
        if (!database->GetRandomCategoryItem(CategoryName(entry.theCategory), item)) {
            continue;
        }
        // Tables that are not for traders pass over items that cannot lie in the world. A rejected
        // item uses up its entry: the loop goes on to the next entry and does not pick again from
        // the same category.
        if (!IsTraders) {
            if (item->m_WorldObject.empty()) {
                Log::Warning("[SpawnerMasterSetting] - \"" + item->m_Name + "\" of the loot table \"" + m_Name +
                             "\" has no world object; it is passed over.");
                continue;
            }
            if (item->m_WorldObject.name == "_Bag_Pickup") {
                continue;
            }
        }
        const int stack = item->m_StackSize;
        // Outside traders' tables the upper bound is a tenth of the stack, rounded down: a stack
        // of 64 gives 6, while a stack of 5 gives 0 and therefore a single unit. Traders' tables
        // use the whole stack size as the bound.
        const int top = IsTraders ? stack : static_cast<int>(std::floor(0.1f * static_cast<float>(stack)));
        const int count = top <= 1 ? 1 : Random::Range(1, top);
        savableitem = MakeItem(item, count);
        return true;
    }
    return false;
}

std::vector<std::shared_ptr<SavableItem>> SpawnerMasterSetting::GetSavableItemList() const {
    const auto database = LiveItemDatabase();
    return GetSavableItemList(database.get());
}

std::vector<std::shared_ptr<SavableItem>> SpawnerMasterSetting::GetSavableItemList(const ItemDatabase* database) const {
    std::vector<std::shared_ptr<SavableItem>> items;
    if (!database) {
        return items;
    }
    // Every entry has its own roll, so the result can hold none, some or all of them, in table
    // order. An entry whose name the database does not know is left out.
    for (const FixedLootItem& entry : fixedLootItems) {
        if (Draw() >= entry.chance) {
            continue;
        }
        std::shared_ptr<ItemData> item;
        if (database->FindItemByName(entry.itemName, item)) {
            // MakeItem clamps the quantity to the item's stack size, so an entry gives one item of
            // at most a full stack.
            items.push_back(MakeItem(item, entry.quantity));
        }
    }
    return items;
}

std::vector<std::shared_ptr<SpawnerMasterSetting>> SpawnerMasterSetting::ReadAll(const nlohmann::json& document,
                                                                                 const DataPlace& file,
                                                                                 const ItemDatabase* database,
                                                                                 DataErrors& errors) {
    std::vector<std::shared_ptr<SpawnerMasterSetting>> tables;
    // The caller's error list may already hold entries, so success is judged by whether it has
    // grown since this point.
    const size_t before = errors.count();
    // Returns false only when the value is not an object. An unknown key is recorded as an error,
    // but the object is still read so that its other problems are reported in the same pass.
    auto checkKeys = [&](const nlohmann::json& object, const DataPlace& place,
                         std::initializer_list<std::string_view> known) {
        if (!object.is_object()) {
            errors.Add(place, "expected an object, not " + DescribeJsonValue(object));
            return false;
        }
        for (const auto& [key, value] : object.items()) {
            bool found = false;
            for (std::string_view name : known) {
                found = found || key == name;
            }
            if (!found) {
                errors.Add(place.Field(key), "unknown key");
            }
        }
        return true;
    };
    // A missing chance is allowed and takes the fallback, 0.2 for a category and 1 for a fixed
    // item. A bad value returns the fallback too, but only so that reading can go on; the recorded
    // error keeps the tables from being returned.
    auto chanceOf = [&](const nlohmann::json& object, const DataPlace& place, float fallback) {
        const auto it = object.find("chance");
        if (it == object.end()) {
            return fallback;
        }
        if (!it->is_number() || it->get<double>() < 0.0 || it->get<double>() > 1.0) {
            errors.Add(place.Field("chance"), "expected a chance from 0 to 1, not " + DescribeJsonValue(*it));
            return fallback;
        }
        return static_cast<float>(it->get<double>());
    };
    // The order of the tests matters: the const operator[] needs an object that has the key, which
    // the first two tests establish.
    if (!checkKeys(document, file, {"tables"}) || !document.contains("tables") || !document["tables"].is_array()) {
        errors.Add(file.Field("tables"), "expected a list of loot tables");
        return {};
    }
    std::set<std::string, std::less<>> names;
    const auto& list = document["tables"];
    for (size_t t = 0; t < list.size(); ++t) {
        const DataPlace at = file.Field("tables").Index(t);
        const auto& entry = list[t];
        if (!checkKeys(entry, at, {"name", "isTraders", "itemCategoryChances", "fixedLootItems"})) {
            continue;
        }
        auto table = std::make_shared<SpawnerMasterSetting>();
        if (!entry.contains("name") || !entry["name"].is_string() || entry["name"].get<std::string>().empty()) {
            errors.Add(at.Field("name"), "a loot table needs a name");
        } else {
            table->m_Name = entry["name"].get<std::string>();
            // The second member of insert's result is false when the name is already in the set,
            // so names have to be unique within the document.
            if (!names.insert(table->m_Name).second) {
                errors.Add(at.Field("name"), "\"" + table->m_Name + "\" is given twice");
            }
        }
        if (entry.contains("isTraders")) {
            if (!entry["isTraders"].is_boolean()) {
                errors.Add(at.Field("isTraders"), "expected true or false");
            } else {
                table->IsTraders = entry["isTraders"].get<bool>();
            }
        }
        if (entry.contains("itemCategoryChances")) {
            const auto& chances = entry["itemCategoryChances"];
            for (size_t i = 0; chances.is_array() && i < chances.size(); ++i) {
                const DataPlace c = at.Field("itemCategoryChances").Index(i);
                if (!checkKeys(chances[i], c, {"theCategory", "chance"})) {
                    continue;
                }
                ItemCategoryChance chance;
                chance.chance = chanceOf(chances[i], c, 0.2f);
                const auto category = chances[i].find("theCategory");
                bool known = false;
                if (category != chances[i].end() && category->is_string()) {
                    for (const EnumName& name : EnumNamesOf(ItemCategoryEnums{})) {
                        // The match is exact, including upper and lower case.
                        if (name.name == category->get<std::string>()) {
                            chance.theCategory = static_cast<ItemCategoryEnums>(name.value);
                            known = true;
                        }
                    }
                }
                if (!known) {
                    errors.Add(c.Field("theCategory"), "expected a category (Consumable, Resource, Interactable, "
                                                       "Tool, Gun, Ammunition, Light_Equipment, Head_Equipment, "
                                                       "Torso_Equipment)");
                }
                // Added even when the category is unknown; the error recorded above already rules
                // out returning the table.
                table->itemCategoryChances.push_back(chance);
            }
        }
        if (entry.contains("fixedLootItems")) {
            const auto& fixed = entry["fixedLootItems"];
            for (size_t i = 0; fixed.is_array() && i < fixed.size(); ++i) {
                const DataPlace f = at.Field("fixedLootItems").Index(i);
                if (!checkKeys(fixed[i], f, {"itemName", "quantity", "chance"})) {
                    continue;
                }
                FixedLootItem item;
                item.chance = chanceOf(fixed[i], f, 1.0f);
                if (fixed[i].contains("itemName") && fixed[i]["itemName"].is_string()) {
                    item.itemName = fixed[i]["itemName"].get<std::string>();
                }
                std::shared_ptr<ItemData> found;
                // Without a database no name can be checked, so every fixed item counts as an
                // error.
                if (!database || !database->FindItemByName(item.itemName, found)) {
                    errors.Add(f.Field("itemName"), "no item is named \"" + item.itemName + "\"");
                }
                if (fixed[i].contains("quantity")) {
                    const auto& quantity = fixed[i]["quantity"];
                    // The type test comes first because get throws on a value that is not a
                    // number. The range is tested in 64 bits, so what reaches the cast below lies
                    // between 1 and 1000000 and fits an int.
                    if (!quantity.is_number_integer() || quantity.get<int64_t>() < 1 ||
                        quantity.get<int64_t>() > 1000000) {
                        errors.Add(f.Field("quantity"), "expected a whole number of at least 1");
                    } else {
                        item.quantity = static_cast<int>(quantity.get<int64_t>());
                    }
                }
                table->fixedLootItems.push_back(std::move(item));
            }
        }
        tables.push_back(std::move(table));
    }
    // All or nothing: one error in any table discards them all. An empty list of tables also gives
    // an empty result without an error, so a caller has to look at the errors to tell the two
    // apart.
    return errors.count() == before ? tables : std::vector<std::shared_ptr<SpawnerMasterSetting>>{};
}

} // namespace kindling
