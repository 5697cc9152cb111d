#pragma once

#include "events/entity_behaviour.h"
#include "events/game_registry.h"
#include "events/gui_controller.h"
#include "events/player_event_handler.h"
#include "platform/engine/component.h"

namespace kindling {

/// Base of the interface panels (T is the panel's own type): they reach the player through the GUI controller above
/// them and freeze the game while they are open.
template <typename T>
class GUIBehaviour : public Component {
public:
    GUIBehaviour() = default;

    /// The nearest GUI controller on the panel's object or above it; none when there is none.
    GUIController* Controller() { return FindHub(*this, m_Controller); }
    /// The controller's player; none without a controller.
    PlayerEventHandler* Player() {
        GUIController* controller = Controller();
        return controller ? controller->Player.get() : nullptr;
    }

    /// Locks the view, hides the HUD and pauses the game (through whoever pauses it; see IGamePause). The view stays
    /// locked until UnFreezeMode, whatever the view controller's own rule says.
    void FreezeMode() {
        if (PlayerEventHandler* player = Player()) {
            GameRegistry::Current().viewFrozen = true;
            player->ViewLocked.Set(true);
        }
        if (GUIController* gui = GUIController::Instance()) {
            gui->DisableHUD();
        }
        if (IGamePause* pause = GameRegistry::Current().gamePause()) {
            pause->PauseGame();
        }
    }

    /// Unlocks the view, shows the HUD and un-pauses the game.
    void UnFreezeMode() {
        if (PlayerEventHandler* player = Player()) {
            GameRegistry::Current().viewFrozen = false;
            player->ViewLocked.Set(false);
        }
        if (GUIController* gui = GUIController::Instance()) {
            gui->EnableHUD();
        }
        if (IGamePause* pause = GameRegistry::Current().gamePause()) {
            pause->UnPauseGame();
        }
    }

protected:
    Ref<GUIController> m_Controller;
};

} // namespace kindling
