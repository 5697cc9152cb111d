#pragma once

namespace kindling {

class ComponentRegistry;

/// Makes the surfaces, footsteps, first-person equipment, mining, pickups, the entity registry and the hotbar and
/// item panel known to designer data.
void RegisterToolComponents(ComponentRegistry& registry);

} // namespace kindling
