/*
 * Connects the interface root to the local player and switches the HUD object on and off.
 */
#include "events/gui_controller.h"

#include "events/game_controller.h"

namespace kindling {

void GUIController::Awake() {
    MonoSingleton::Awake();
    Player = GameController::LocalPlayer();
}

void GUIController::EnableHUD() {
    // Without a live HUD object nothing happens.
    if (GameObject* hud = m_HUD.get()) {
        hud->SetActive(true);
    }
}

void GUIController::DisableHUD() {
    if (GameObject* hud = m_HUD.get()) {
        hud->SetActive(false);
    }
}

} // namespace kindling
