#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class InventoryController;
class Recipe;

/// What a number of units of a recipe costs, one entry per item name: a recipe naming an ingredient twice is
/// charged the sum, so a payment check never sees only one of the two lines.
struct IngredientTotal {
    std::string name;
    int64_t amount = 0;
};
std::vector<IngredientTotal> SumIngredients(const Recipe& recipe, int64_t units);

/// Whether the player holds every summed ingredient for `units` units (inventory plus hotbar). A total beyond what
/// a collection could count is never held. Units of 0 or less are never payable.
bool PlayerHasIngredients(InventoryController& inventory, const Recipe& recipe, int64_t units);

/// What the player holds (inventory plus hotbar) of each ingredient line of the recipe, in recipe order, counted in
/// one pass over the holders.
std::vector<int> CountIngredients(InventoryController& inventory, const Recipe& recipe);

/// Takes `units` units' worth of every ingredient, inventory first, then hotbar. Check first.
void TakeIngredients(InventoryController& inventory, const Recipe& recipe, int64_t units);

/// Gives `units` units' worth of every ingredient back: into the inventory (stacks, then empty holders), what does
/// not fit dropped at the player, and what cannot be dropped into the hotbar; nothing is lost while there is room
/// anywhere. Names the database does not know are logged with `unknownPrefix` (empty: skipped silently).
void RefundIngredients(InventoryController& inventory, const Recipe& recipe, int64_t units,
                       std::string_view unknownPrefix);

/// Gives `amount` units of the named item to the player as RefundIngredients does; false when the database does not
/// know the name.
bool GiveToPlayer(InventoryController& inventory, std::string_view itemName, int64_t amount);

/// A notice on the HUD's message list (silently nothing without one).
void PushCraftingMessage(const std::string& text);

} // namespace kindling
