#pragma once

#include "events/callback.h"
#include "items/inventory_state.h"

namespace kindling {

/// What the player's body asks of the inventory controller: whether the inventory is closed, a request to change
/// its state, and a listener of its state. Without an inventory controller in the scene the inventory counts as
/// closed and requests are refused.
struct InventoryLink {
    static bool IsClosed();
    /// The inventory controller's SetState attempt.
    static bool TrySetState(ET::InventoryState state);
    /// Adds a change listener to the inventory controller's State; false when there is no controller.
    static bool AddStateListener(Callback<void()> listener);
};

} // namespace kindling
