#pragma once

#include "events/callback.h"

namespace kindling {

/// What the player's body asks of the inventory screen: whether it is closed, a request to change its state, and
/// a listener of its state. Without an inventory controller in the scene the inventory counts as closed and
/// requests are refused.
struct InventoryLink {
    /// The inventory controller's states that the body uses (ET::InventoryState Closed and Normal).
    static constexpr int kClosed = 0;
    static constexpr int kNormal = 1;

    static bool IsClosed();
    /// The inventory controller's SetState attempt.
    static bool TrySetState(int state);
    /// Adds a change listener to the inventory controller's State; false when there is no controller.
    static bool AddStateListener(Callback<void()> listener);
};

} // namespace kindling
