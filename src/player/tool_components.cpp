/*
 * Makes the component types for surfaces, footsteps, tools and mineable objects known to the
 * registry it is given, one call for each type. A new component of this group needs its own
 * include and its own Register line here.
 */
#include "player/tool_components.h"

#include "platform/data/component_registry.h"
#include "player/footstep_player.h"
#include "player/fp_hitscan.h"
#include "player/fp_manager.h"
#include "player/fp_melee.h"
#include "player/fp_tool.h"
#include "player/mineable_object.h"
#include "player/surface_identity.h"

namespace kindling {

void RegisterToolComponents(ComponentRegistry& registry) {
    registry.Register<SurfaceIdentity>();
    registry.Register<FootstepPlayer>();
    registry.Register<FPManager>();
    registry.Register<FPObject>();
    registry.Register<FPWeaponBase>();
    registry.Register<FPMelee>();
    registry.Register<FPTool>();
    registry.Register<FPHitscan>();
    registry.Register<MineableObject>();
}

} // namespace kindling
