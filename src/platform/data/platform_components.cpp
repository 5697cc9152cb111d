#include "platform/data/component_registry.h"
#include "platform/data/media_components.h"

namespace kindling {

// The engine's component types that designer data may name. Add a type with one line here once it states its
// designer fields (static DescribeFields); the data then names it by its type name.
void RegisterPlatformComponents(ComponentRegistry& registry) {
    RegisterMediaComponents(registry);
}

} // namespace kindling
