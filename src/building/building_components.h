#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the building folder's component types with the designer-data registry.
void RegisterBuildingComponents(ComponentRegistry& registry);

} // namespace kindling
