/*
 * Forwards the player's inventory questions to the InventoryController, looked up afresh on each
 * call so that no pointer is kept between calls.
 */
#include "player/inventory_link.h"

#include "items/inventory_controller.h"

namespace kindling {

bool InventoryLink::IsClosed() {
    const InventoryController* inventory = InventoryController::Instance();
    return !inventory || inventory->IsClosed();
}

bool InventoryLink::TrySetState(ET::InventoryState state) {
    InventoryController* inventory = InventoryController::Instance();
    return inventory && inventory->SetState.Try(state);
}

// On false the listener has been dropped, so the caller must add it again once a controller
// exists.
bool InventoryLink::AddStateListener(Callback<void()> listener) {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return false;
    }
    inventory->State.AddChangeListener(std::move(listener));
    return true;
}

} // namespace kindling
