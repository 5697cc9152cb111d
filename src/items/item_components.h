#pragma once

namespace kindling {

class ComponentRegistry;

/// The component types of the items subsystem, its HUD panels and the loose item.
void RegisterItemComponents(ComponentRegistry& registry);

} // namespace kindling
