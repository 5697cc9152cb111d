/*
 * Hands the component types of the player's body to the registry passed in, one Register call
 * each; it keeps no state, so a new body component needs its header and its own line here.
 */
#include "player/player_body_components.h"

#include "platform/data/component_registry.h"
#include "player/cc_driven_controller.h"
#include "player/cf2_fix.h"
#include "player/input_manager.h"
#include "player/mouse_look.h"
#include "player/player_input_handler.h"
#include "player/raycast_manager.h"
#include "player/root_height_handler.h"

namespace kindling {

void RegisterPlayerBodyComponents(ComponentRegistry& registry) {
    registry.Register<InputManager>();
    registry.Register<PlayerInputHandler>();
    registry.Register<CF2Fix>();
    registry.Register<CCDrivenController>();
    registry.Register<RootHeightHandler>();
    registry.Register<MouseLook>();
    registry.Register<RaycastManager>();
}

} // namespace kindling
