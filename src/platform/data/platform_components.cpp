#include "platform/data/component_registry.h"
#include "platform/data/media_components.h"
#include "platform/navigation/navigation_components.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"

namespace kindling {

// The engine's component types that designer data may name. Add a type with one line here once it states its
// designer fields (static DescribeFields); the data then names it by its type name. A subsystem with several
// types registers them from a function of its own, called here.
void RegisterPlatformComponents(ComponentRegistry& registry) {
    RegisterMediaComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterNavigationComponents(registry);
    RegisterRenderComponents(registry);
}

} // namespace kindling
