#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers the components of the player's body: input, interaction, movement and view.
void RegisterPlayerBodyComponents(ComponentRegistry& registry);

} // namespace kindling
