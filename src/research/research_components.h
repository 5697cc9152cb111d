#pragma once

namespace kindling {

class ComponentRegistry;

/// The component types of the technology tree: nodes, their buttons, the research screen and research tables.
void RegisterResearchComponents(ComponentRegistry& registry);

} // namespace kindling
