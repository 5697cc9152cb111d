#pragma once

namespace kindling {

class ComponentRegistry;

/// Registers NavMeshAgent and NavMeshDestination with their designer fields.
void RegisterNavigationComponents(ComponentRegistry& registry);

} // namespace kindling
