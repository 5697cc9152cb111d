/*
 * Holds the ingredient arithmetic shared by the crafting queues and keeps no state of its own.
 * PlayerHasIngredients and TakeIngredients both work on the totals of SumIngredients, and the
 * check has to come before the taking. Refunds go the other way through GiveToPlayer, which fills
 * the inventory before the hotbar. Amounts are computed in int64_t and narrowed to int only for
 * the calls that move items.
 */
#include "crafting/ingredients.h"

#include "frontend/message_displayer.h"
#include "items/inventory_controller.h"
#include "items/item_container.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/engine/log.h"

#include <limits>

namespace kindling {

// Merges lines that name the same item, in order of first appearance. Lines of 2 and 3 wood for 4
// units become one total of 8 + 12 = 20. Checked separately, each line could pass on a stock that
// doesn't cover both.
std::vector<IngredientTotal> SumIngredients(const Recipe& recipe, int64_t units) {
    std::vector<IngredientTotal> totals;
    for (const RequiredItem& required : recipe.RequiredItems()) {
        const int64_t amount = static_cast<int64_t>(required.Amount()) * units;
        auto it = std::find_if(totals.begin(), totals.end(),
                               [&](const IngredientTotal& t) { return t.name == required.Name(); });
        if (it == totals.end()) {
            totals.push_back({required.Name(), amount});
        } else {
            it->amount += amount;
        }
    }
    return totals;
}

bool PlayerHasIngredients(InventoryController& inventory, const Recipe& recipe, int64_t units) {
    if (units <= 0) {
        return false;
    }
    for (const IngredientTotal& total : SumIngredients(recipe, units)) {
        // TakeIngredients passes the total on as an int, so a larger one is refused here: 3000 per
        // unit for 1000000 units is 3000000000, above 2147483647.
        if (total.amount > std::numeric_limits<int>::max() || inventory.GetItemCount(total.name) < total.amount) {
            return false;
        }
    }
    return true;
}

// The result runs parallel to the recipe's lines. An item listed on two lines gets its full count
// on both, so the counts must not be added up. A collection that isn't available adds nothing.
std::vector<int> CountIngredients(InventoryController& inventory, const Recipe& recipe) {
    const auto& lines = recipe.RequiredItems();
    std::vector<int> counts(lines.size(), 0);
    for (const char* collection : {"Inventory", "Hotbar"}) {
        ItemContainer* view = inventory.GetItems(collection);
        LootObject* loot = view ? view->CurrentLootObject() : nullptr;
        if (!loot) {
            continue;
        }
        for (const auto& holder : loot->ItemHolders()) {
            const SavableItem* item = holder->CurrentItem().get();
            if (!item) {
                continue;
            }
            const std::string& name = item->Name();
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].Name() == name) {
                    counts[i] += item->CurrentInStack();
                }
            }
        }
    }
    return counts;
}

void TakeIngredients(InventoryController& inventory, const Recipe& recipe, int64_t units) {
    for (const IngredientTotal& total : SumIngredients(recipe, units)) {
        // A total too large for an int is skipped rather than truncated; PlayerHasIngredients has
        // already refused such an order.
        if (total.amount > 0 && total.amount <= std::numeric_limits<int>::max()) {
            inventory.RemoveItem(total.name, static_cast<int>(total.amount));
        }
    }
}

// True means that the item is known, not that all of it fitted: what finds no room is only logged.
bool GiveToPlayer(InventoryController& inventory, std::string_view itemName, int64_t amount) {
    std::shared_ptr<ItemData> data;
    const std::shared_ptr<ItemDatabase>& database = inventory.Database();
    if (!database || !database->FindItemByName(itemName, data)) {
        return false;
    }
    ItemContainer* inventoryView = inventory.GetItems("Inventory");
    ItemContainer* hotbarView = inventory.GetItems("Hotbar");
    LootObject* inventoryLoot = inventoryView ? inventoryView->CurrentLootObject() : nullptr;
    LootObject* hotbarLoot = hotbarView ? hotbarView->CurrentLootObject() : nullptr;
    // Given in int-sized parts, so that no count overflows on the way.
    while (amount > 0) {
        // An amount of 3000000000 goes in two parts, 2147483647 and then 852516353.
        const int part = static_cast<int>(std::min<int64_t>(amount, std::numeric_limits<int>::max()));
        amount -= part;
        // Starts as the whole part, so without an inventory collection everything is offered to
        // the hotbar. If 50 are given and the inventory leaves 20 over, the hotbar is offered
        // those 20.
        int kept = part;
        if (inventoryLoot) {
            kept = inventoryLoot->AddWithOverflow(data, part).kept;
        }
        if (kept > 0 && hotbarLoot) {
            kept = hotbarLoot->AddWithOverflow(data, kept).kept;
        }
        if (kept > 0) {
            Log::Warning("No room for " + std::to_string(kept) + " " + std::string(itemName) +
                         " given to the player, and the item cannot be dropped");
        }
    }
    return true;
}

void RefundIngredients(InventoryController& inventory, const Recipe& recipe, int64_t units,
                       std::string_view unknownPrefix) {
    for (const RequiredItem& required : recipe.RequiredItems()) {
        const int64_t amount = static_cast<int64_t>(required.Amount()) * units;
        // An unknown ingredient doesn't stop the loop, so the remaining lines are still refunded.
        // An empty prefix turns the error off.
        if (!GiveToPlayer(inventory, required.Name(), amount) && !unknownPrefix.empty()) {
            Log::Error(std::string(unknownPrefix) + required.Name());
        }
    }
}

// Without a message displayer the text is dropped, so callers need no check.
void PushCraftingMessage(const std::string& text) {
    if (MessageDisplayer* displayer = MessageDisplayer::Instance()) {
        displayer->PushMessage(text, Color::clear(), 16.0f);
    }
}

} // namespace kindling
