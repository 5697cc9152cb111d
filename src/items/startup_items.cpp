/*
 * Gives the player the start money and items by handing two configured lists to the inventory
 * controller, either from Start when the flag is set or when called directly.
 */
#include "items/startup_items.h"

#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "platform/engine/log.h"

namespace kindling {

void StartupItems::Start() {
    if (m_GiveOnStart) {
        SetPlayerDefaultInventory();
    }
}

void StartupItems::SetPlayerDefaultInventory() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return;
    }
    // Money is set but items are added, so a second call resets the money to InitialMoney and adds
    // both lists again.
    inventory->PlayerMoney().Set(InitialMoney);
    auto add = [inventory](const std::vector<ItemToAdd>& items, const char* collection) {
        for (const ItemToAdd& entry : items) {
            std::shared_ptr<ItemData> data;
            // Without a database each entry is warned about and skipped; the null test must come
            // before the lookup.
            if (!inventory->Database() || !inventory->Database()->FindItemByName(entry.m_Name.name, data)) {
                Log::Warning("[StartupItems] - No item named \"" + entry.m_Name.name +
                             "\" is in the item database; nothing is added to \"" + collection + "\".");
                continue;
            }
            int added = 0;
            inventory->AddItemToCollection(entry.m_Name.name, entry.m_Count, collection, added);
        }
    };
    add(m_InventoryItems, "Inventory");
    add(m_HotbarItems, "Hotbar");
}

} // namespace kindling
