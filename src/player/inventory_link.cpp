#include "player/inventory_link.h"

namespace kindling {

// The inventory controller is not part of the game yet: the inventory stays closed.
bool InventoryLink::IsClosed() {
    return true;
}

bool InventoryLink::TrySetState(int) {
    return false;
}

bool InventoryLink::AddStateListener(Callback<void()>) {
    return false;
}

} // namespace kindling
