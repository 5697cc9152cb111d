#pragma once

#include "items/item_database.h"
#include "items/item_tables.h"
#include "items/savable_item.h"
#include "support/engine_fixture.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace kindling::test {

/// A small catalogue, installed as the engine's item tables:
///   Resource: Wood (stack 20), Stone (stack 100), wood (stack 20, a name differing only in case)
///   Tool: Axe (stack 1, Durability 100 of 100, price 25, world object "Axe Pickup"), Hammer (stack 1)
///   Head Equipment: Helmet (stack 1, Durability 1, Defense 5)
///   Consumable: Apple (stack 10, no world object)
///   Salvage (recipes of Wood 3, plus Stone 5 for the knife; all "Can Dismantle"): Knife (stack 5, Durability 100 of
///   100), Scrap (no Durability), Shard (Durability 5 of a default 0)
inline const char* kTestCatalogue = R"({
  "properties": [
    {"name": "Durability", "type": "Float"}, {"name": "Defense", "type": "Int"},
    {"name": "Health Change", "type": "RandomInt"}, {"name": "Magazine", "type": "IntRange"},
    {"name": "Required Table", "type": "String"}, {"name": "Can Consume", "type": "None"},
    {"name": "Can Dismantle", "type": "None"}
  ],
  "categories": [
    {"name": "Resource", "items": [
      {"name": "Wood", "stackSize": 20, "worldObject": "Wood Pickup", "defaultPrice": 2},
      {"name": "Stone", "stackSize": 100, "worldObject": "Wood Pickup"},
      {"name": "wood", "stackSize": 20, "worldObject": "Wood Pickup"}]},
    {"name": "Tool", "items": [
      {"name": "Axe", "worldObject": "Axe Pickup", "defaultPrice": 25, "descriptions": ["Axe Info"],
       "properties": [{"name": "Durability", "current": 100, "default": 100},
                      {"name": "Required Table", "value": "Tool Table"}]},
      {"name": "Hammer", "worldObject": "Axe Pickup"}]},
    {"name": "Head Equipment", "items": [
      {"name": "Helmet", "worldObject": "Axe Pickup",
       "properties": [{"name": "Durability", "current": 1, "default": 1}, {"name": "Defense", "current": 5}]}]},
    {"name": "Consumable", "items": [
      {"name": "Apple", "stackSize": 10,
       "properties": [{"name": "Health Change", "min": 10, "max": 20}, {"name": "Can Consume"}]}]},
    {"name": "Salvage", "items": [
      {"name": "Knife", "stackSize": 5, "worldObject": "Axe Pickup",
       "recipe": {"duration": 1, "requiredItems": [{"name": "Wood", "amount": 3}, {"name": "Stone", "amount": 5}]},
       "properties": [{"name": "Durability", "current": 100, "default": 100}, {"name": "Can Dismantle"}]},
      {"name": "Scrap", "worldObject": "Axe Pickup",
       "recipe": {"duration": 1, "requiredItems": [{"name": "Wood", "amount": 3}]},
       "properties": [{"name": "Can Dismantle"}]},
      {"name": "Shard", "worldObject": "Axe Pickup",
       "recipe": {"duration": 1, "requiredItems": [{"name": "Wood", "amount": 3}]},
       "properties": [{"name": "Durability", "current": 5, "default": 0}, {"name": "Can Dismantle"}]}]}
  ]
})";

class ItemTest : public EngineTest {
protected:
    std::shared_ptr<ItemDatabase> database;

    ItemTest() {
        DataErrors errors;
        database = ItemDatabase::Read(nlohmann::json::parse(kTestCatalogue), DataPlace("test"), errors);
        EXPECT_TRUE(errors.empty());
        engine().Extension<ItemTables>().SetDatabase(database);
    }

    std::shared_ptr<ItemData> Data(const std::string& name) const {
        std::shared_ptr<ItemData> data;
        EXPECT_TRUE(database->FindItemByName(name, data)) << name;
        return data;
    }
    std::shared_ptr<SavableItem> Item(const std::string& name, int count = 1) const {
        return MakeItem(Data(name), count);
    }
};

} // namespace kindling::test
