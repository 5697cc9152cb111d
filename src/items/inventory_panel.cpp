/*
 * Shows or hides a window to match the inventory controller's state, once at start and again
 * whenever that state changes.
 */
#include "items/inventory_panel.h"

#include "items/inventory_controller.h"
#include "platform/data/enum_name.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(InventoryPanel::Trigger) {
    static constexpr EnumName kNames[] = {{"InventoryOpen", 0}, {"SpecificState", 1}, {"Manual", 2}};
    return kNames;
}

void InventoryPanel::Start() {
    if (InventoryController* inventory = InventoryController::Instance()) {
        m_Inventory = Ref<InventoryController>(inventory);
        inventory->State.AddChangeListener(Bind<&InventoryPanel::OnChange_State>(this));
    }
    // The listener hears only later changes, so the current state is applied here by hand.
    OnChange_State();
}

void InventoryPanel::OnDestroy() {
    if (InventoryController* inventory = m_Inventory.get()) {
        inventory->State.RemoveChangeListener(Bind<&InventoryPanel::OnChange_State>(this));
    }
}

void InventoryPanel::OnChange_State() {
    InventoryController* inventory = m_Inventory.get();
    GameObject* window = m_Window.get();
    if (!inventory || !window) {
        return;
    }
    const ET::InventoryState state = inventory->State.Get();
    // Manual panels match no branch below, so this stays false and any change hides them.
    bool shown = false;
    if (state == ET::InventoryState::Closed) {
        // Only a panel set specifically to Closed shows while the inventory is closed.
        shown = m_Trigger == Trigger::SpecificState && m_State == ET::InventoryState::Closed;
    } else if (m_Trigger == Trigger::InventoryOpen) {
        shown = true;
    } else if (m_Trigger == Trigger::SpecificState) {
        shown = state == m_State;
    }
    window->SetActive(shown);
}

} // namespace kindling
