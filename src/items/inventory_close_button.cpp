/*
 * Closes the inventory when its button is pressed, and polls the panel to decide whether the
 * button shows, so the button can trail the panel by about half a second.
 */
#include "items/inventory_close_button.h"

#include "events/gui_controller.h"
#include "items/inventory_controller.h"

namespace kindling {

void InventoryCloseButton::Start() {
    if (Button* button = m_Button.get()) {
        button->onClick.AddListener(*this, [this] { CloseInventory(); });
    }
    StartCoroutine(C_FollowPanel());
}

void InventoryCloseButton::CloseInventory() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory || inventory->IsClosed()) {
        return;
    }
    // The HUD comes back only when the state change is accepted; a refused attempt leaves it as it
    // was.
    if (inventory->SetState.Try(ET::InventoryState::Closed)) {
        if (GUIController* gui = GUIController::Instance()) {
            gui->EnableHUD();
        }
    }
}

Routine InventoryCloseButton::C_FollowPanel() {
    while (true) {
        Button* button = m_Button.get();
        const CanvasGroup* group = m_PanelGroup.get();
        if (button) {
            // Alpha must be exactly 1, so a partly faded panel hides the button, as does a missing
            // group.
            const bool shown = group && group->isActiveAndEnabled() && group->alpha() == 1.0f;
            button->gameObject().SetActive(shown);
        }
        co_await WaitForSecondsRealtime{0.5f};
    }
}

} // namespace kindling
