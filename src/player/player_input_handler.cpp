/*
 * Polls the input manager once per frame and passes the result to the player hub: axes become
 * stored values, button presses become attempts to start, stop or trigger something. Update
 * settles the inventory first, then either runs PlayerFrame or zeroes movement and look; the
 * scroll value is set either way. The preview flag on the hub links placing to input:
 * OnPlaceObject clears it and PlayerFrame raises it again.
 */
#include "player/player_input_handler.h"

#include "events/game_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/ui/gui.h"
#include "player/input_manager.h"
#include "player/inventory_link.h"

namespace kindling {

void PlayerInputHandler::Awake() {
    m_Input = GameController::InputManager();
    // Returning here also skips the listener below, so a handler without an input manager never
    // touches the preview flag.
    if (!m_Input) {
        SetEnabled(false);
        return;
    }
    if (PlayerEventHandler* player = Player()) {
        player->PlaceObject.AddListener(Bind<&PlayerInputHandler::OnPlaceObject>(this));
    }
}

void PlayerInputHandler::OnPlaceObject() {
    if (PlayerEventHandler* player = Player()) {
        player->CanShowObjectPreview.Set(false);
    }
}

void PlayerInputHandler::Update() {
    PlayerEventHandler* player = Player();
    InputManager* input = m_Input.get();
    if (!player || !input) {
        return;
    }
    // The two inventory steps run one after the other, so one key bound to both names would close and reopen.
    if (!InventoryLink::IsClosed() && input->GetButtonDown("Close Inventory")) {
        InventoryLink::TrySetState(ET::InventoryState::Closed);
    }
    if (InventoryLink::IsClosed() && input->GetButtonDown("Open Inventory")) {
        InventoryLink::TrySetState(ET::InventoryState::Normal);
    }
    // ViewLocked is read after those steps: closing the inventory has already brought the view lock up to date.
    if (InventoryLink::IsClosed() && !player->ViewLocked.Get()) {
        PlayerFrame(*player, *input);
    } else {
        // The hub keeps the last value set, so without these zeros the player would go on walking
        // and turning with the input from before the block.
        player->MovementInput.Set(Vector2::zero());
        player->LookInput.Set(Vector2::zero());
    }
    player->ScrollValue.Set(input->GetAxis("Mouse ScrollWheel"));
    if (m_ShowControls) {
        DrawControls();
    }
}

void PlayerInputHandler::PlayerFrame(PlayerEventHandler& player, InputManager& input) {
    // Set before the run check below, which reads the forward part back from the hub.
    player.MovementInput.Set(Vector2(input.GetAxis("Horizontal"), input.GetAxis("Vertical")));
    player.LookInput.Set(Vector2(input.GetAxisRaw("Mouse X"), input.GetAxisRaw("Mouse Y")));

    if (input.GetButtonDown("Interact")) {
        player.InteractOnce.Try();
    }
    player.InteractContinuously.Set(input.GetButton("Interact"));

    if (input.GetButtonDown("Jump")) {
        player.Jump.TryStart();
    }

    // Running needs forward input on the ground to start; here only releasing the button ends it.
    const bool runHeld = input.GetButton("Run");
    // The button's held state is tested, not its press, so a run held in mid-air starts on
    // landing. Pure sideways movement has y = 0 and does not start one.
    const bool mayRun = player.IsGrounded.Get() && player.MovementInput.Get().y > 0.0f;
    if (!player.Run.Active && runHeld && mayRun) {
        player.Run.TryStart();
    }
    if (!runHeld && player.Run.Active) {
        player.Run.ForceStop();
    }

    if (input.GetButtonDown("Crouch")) {
        if (player.Crouch.Active) {
            player.Crouch.TryStop();
        } else {
            player.Crouch.TryStart();
        }
    }

    // On the frame of the press both attempts are made, the continuous one first; while the button
    // stays down only the continuous one repeats.
    if (input.GetButton("Attack")) {
        player.AttackContinuously.Try();
    }
    if (input.GetButtonDown("Attack")) {
        player.AttackOnce.Try();
    }

    if (input.GetButtonDown("Aim")) {
        player.Aim.TryStart();
    } else if (input.GetButtonUp("Aim")) {
        player.Aim.ForceStop();
    }

    if (input.GetButtonDown("Reload")) {
        player.Reload.Try();
    }
    if (input.GetButtonDown("Map")) {
        player.ShowMap.TryStart();
    }

    // A press places only if an earlier frame left the flag raised. After a placement clears it,
    // one frame without a new press must pass before the next can succeed.
    if (!input.GetButtonDown("Place Object")) {
        player.CanShowObjectPreview.Set(true);
    } else if (player.CanShowObjectPreview.Get()) {
        player.PlaceObject.Try();
    }
}

// Rows are 24 apart, so the ten labels start at y = 32 and the quit button lands at 272. The label
// texts are fixed and do not follow the input manager's bindings.
void PlayerInputHandler::DrawControls() {
    static constexpr const char* kLabels[] = {"Unlock cursor - Escape", "Inventory - TAB",   "Move - WASD",
                                              "Attack - Left Click",    "Aim - Right Click", "Crouch - C",
                                              "Run - Left Shift",       "Interact - E",      "Rotate - Arrows",
                                              "Wheel - Right Click"};
    constexpr float kWidth = 150.0f;
    constexpr float kRow = 20.0f;
    constexpr float kGap = 4.0f;
    const float x = static_cast<float>(Screen::width()) - kWidth - 8.0f;
    float y = 32.0f;
    for (const char* label : kLabels) {
        GUI::Label(Rect(x, y, kWidth, kRow), label);
        y += kRow + kGap;
    }
    if (GUI::Button(Rect(x, y, kWidth, kRow), "Quit!")) {
        Application::Quit();
    }
}

} // namespace kindling
