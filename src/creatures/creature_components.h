#pragma once

namespace kindling {

class ComponentRegistry;

/// Makes the creatures' component types known to designer data.
void RegisterCreatureComponents(ComponentRegistry& registry);

} // namespace kindling
