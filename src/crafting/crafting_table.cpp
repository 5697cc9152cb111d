/*
 * Hands the bench's processor to the inventory's OpenCrafting when used; without an inventory
 * controller nothing happens.
 */
#include "crafting/crafting_table.h"

#include "crafting/crafting_processor.h"
#include "items/inventory_controller.h"

namespace kindling {

void CraftingTable::OnInteract() {
    if (InventoryController* inventory = InventoryController::Instance()) {
        inventory->OpenCrafting.Try(m_CraftingProcessor);
    }
}

} // namespace kindling
