#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the smelting stations' component types (furnaces, campfires, their light and panels).
void RegisterSmeltingComponents(ComponentRegistry& registry);

} // namespace kindling
