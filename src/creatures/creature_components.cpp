#include "creatures/creature_components.h"

#include "creatures/compound_optimizer.h"
#include "creatures/entity_manager.h"
#include "platform/data/component_registry.h"

namespace kindling {

void RegisterCreatureComponents(ComponentRegistry& registry) {
    registry.Register<EntityManager>();
    registry.Register<CompoundOptimizer>();
}

} // namespace kindling
