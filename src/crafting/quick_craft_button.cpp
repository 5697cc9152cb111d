/*
 * Turns a button press into a craft order. The item name set on the component is looked up in the
 * live database at each press, and the item found goes with the amount to the inventory's
 * CraftItem channel, whose answer is returned.
 */
#include "crafting/quick_craft_button.h"

#include "crafting/crafting_holder.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"

#include <memory>

namespace kindling {

void QuickCraftButton::Start() {
    if (Button* button = GetComponent<Button>()) {
        button->onClick.AddListener(*this, [this] { Pressed(); });
    }
}

bool QuickCraftButton::Pressed() {
    InventoryController* inventory = InventoryController::Instance();
    const auto database = LiveItemDatabase();
    std::shared_ptr<ItemData> item;
    // The lookup also fills `item`, so the order below relies on this check having passed.
    if (!inventory || !database || !database->FindItemByName(m_Item.name, item) || m_Amount <= 0) {
        Log::Warning("The quick-craft button \"" + gameObject().name() + "\" has no item to craft (\"" + m_Item.name +
                     "\", amount " + std::to_string(m_Amount) + ")");
        return false;
    }
    return inventory->CraftItem.Try(std::make_shared<CraftData>(item, m_Amount));
}

} // namespace kindling
