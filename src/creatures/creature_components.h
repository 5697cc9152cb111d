#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the creature components the game's data may name.
void RegisterCreatureComponents(ComponentRegistry& registry);

} // namespace kindling
