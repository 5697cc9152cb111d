/*
 * Looks an order's item up by name at each call, caching nothing; without a database the result is
 * null.
 */
#include "crafting/crafting_holder.h"

#include "items/item_database.h"

namespace kindling {

std::shared_ptr<ItemData> CraftingHolder::Result() const {
    std::shared_ptr<ItemData> data;
    if (const std::shared_ptr<ItemDatabase> database = LiveItemDatabase()) {
        database->FindItemByName(ItemName, data);
    }
    return data;
}

} // namespace kindling
