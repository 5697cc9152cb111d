#include "player/tool_components.h"

#include "platform/data/component_registry.h"
#include "player/footstep_player.h"
#include "player/surface_identity.h"

namespace kindling {

void RegisterToolComponents(ComponentRegistry& registry) {
    registry.Register<SurfaceIdentity>();
    registry.Register<FootstepPlayer>();
}

} // namespace kindling
