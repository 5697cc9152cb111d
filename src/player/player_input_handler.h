#pragma once

#include "events/player_behaviour.h"
#include "platform/engine/ref.h"

#include <array>

namespace kindling {

class InputManager;

/// Turns the named buttons and axes of the input manager into the player hub's channels, every frame: movement and
/// look input, interaction, jumping, running, crouching, attacks, aiming, reloading, the map and placing a piece.
/// While the inventory is open or the view is locked, movement and look read zero and no action starts.
///
/// Lifecycle: Awake takes the scene's input manager (without one the handler disables itself for good) and listens
/// to the hub's PlaceObject. Update runs the frame's steps in a fixed order.
class PlayerInputHandler : public PlayerBehaviour {
public:
    /// Every button and axis name the handler reads; the shipped input set must define each.
    static constexpr std::array<const char*, 11> kButtonNames = {
        "Close Inventory", "Open Inventory", "Interact", "Jump", "Run", "Crouch", "Attack", "Aim", "Reload", "Map",
        "Place Object"};
    static constexpr std::array<const char*, 5> kAxisNames = {"Horizontal", "Vertical", "Mouse X", "Mouse Y",
                                                              "Mouse ScrollWheel"};

    /// Draws the keyboard help at the right edge of the screen.
    bool m_ShowControls = false;

    void Awake() override;
    void Update() override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_ShowControls", &PlayerInputHandler::m_ShowControls);
    }

private:
    void OnPlaceObject();
    /// The frame's steps while the inventory is closed and the view free.
    void PlayerFrame(PlayerEventHandler& player, InputManager& input);
    void DrawControls();

    Ref<InputManager> m_Input;
};

} // namespace kindling
