#pragma once

#include "crafting/crafting_holder.h"
#include "crafting/crafting_processor.h"
#include "items/inventory_fixture.h"

#include <memory>
#include <string>

namespace kindling::test {

/// The catalogue of the crafting tests, put in place of the items tests' one (the controller keeps the same
/// database object, so it sees these):
///   Resource: Wood (stack 20), Stone (stack 100), Cloth (stack 10, no world object)
///   Tool: Plank (5 s: 2 Wood), Axe (20 s: 10 Wood, 5 Stone; Durability 100; "Tool Table"), Twin (1 s: 3 Wood
///         and 3 Wood again), Pebble (0 s: 1 Stone), Spear (2 s: 1 Wood; "Required Tech" "Damage 1"),
///         Worn (10 s: 10 Wood, 5 Stone; Durability 100), Flimsy (2 s: 1 Wood; Durability default 0),
///         Rock (not craftable, Durability 100)
inline const char* kCraftingCatalogue = R"({
  "properties": [
    {"name": "Durability", "type": "Float"}, {"name": "Required Table", "type": "String"},
    {"name": "Required Tech", "type": "String"}
  ],
  "categories": [
    {"name": "Resource", "items": [
      {"name": "Wood", "stackSize": 20, "worldObject": "Wood Pickup"},
      {"name": "Stone", "stackSize": 100, "worldObject": "Wood Pickup"},
      {"name": "Cloth", "stackSize": 10}]},
    {"name": "Tool", "items": [
      {"name": "Plank", "stackSize": 50, "worldObject": "Wood Pickup", "isCraftable": true,
       "recipe": {"duration": 5, "requiredItems": [{"name": "Wood", "amount": 2}]}},
      {"name": "Axe", "worldObject": "Axe Pickup", "isCraftable": true,
       "recipe": {"duration": 20, "requiredItems": [{"name": "Wood", "amount": 10}, {"name": "Stone", "amount": 5}]},
       "properties": [{"name": "Durability", "current": 100, "default": 100},
                      {"name": "Required Table", "value": "Tool Table"}]},
      {"name": "Twin", "stackSize": 50, "worldObject": "Wood Pickup", "isCraftable": true,
       "recipe": {"duration": 1, "requiredItems": [{"name": "Wood", "amount": 3}, {"name": "Wood", "amount": 3}]}},
      {"name": "Pebble", "stackSize": 50, "worldObject": "Wood Pickup", "isCraftable": true,
       "recipe": {"duration": 0, "requiredItems": [{"name": "Stone", "amount": 1}]}},
      {"name": "Spear", "worldObject": "Axe Pickup", "isCraftable": true,
       "recipe": {"duration": 2, "requiredItems": [{"name": "Wood", "amount": 1}]},
       "properties": [{"name": "Required Tech", "value": "Damage 1"}]},
      {"name": "Worn", "worldObject": "Axe Pickup", "isCraftable": true,
       "recipe": {"duration": 10, "requiredItems": [{"name": "Wood", "amount": 10}, {"name": "Stone", "amount": 5}]},
       "properties": [{"name": "Durability", "current": 100, "default": 100}]},
      {"name": "Flimsy", "worldObject": "Axe Pickup", "isCraftable": true,
       "recipe": {"duration": 2, "requiredItems": [{"name": "Wood", "amount": 1}]},
       "properties": [{"name": "Durability", "current": 0, "default": 0}]},
      {"name": "Rock", "worldObject": "Axe Pickup",
       "properties": [{"name": "Durability", "current": 50, "default": 100}]}]}
  ]
})";

class CraftingTest : public InventoryTest {
protected:
    CraftingTest() {
        DataErrors errors;
        auto catalogue =
            ItemDatabase::Read(nlohmann::json::parse(kCraftingCatalogue), DataPlace("crafting test"), errors);
        EXPECT_TRUE(errors.empty());
        *database = *catalogue;
    }

    static std::shared_ptr<CraftingHolder> Order(const std::string& item, int amount, int timeLeft) {
        return std::make_shared<CraftingHolder>(item, amount, timeLeft);
    }

    /// The player's count of an item, inventory plus hotbar.
    int Count(const std::string& item) { return inventory->GetItemCount(item); }
};

} // namespace kindling::test
