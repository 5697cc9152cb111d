#pragma once

namespace kindling {

class ComponentRegistry;

/// The component types of crafting: processors, benches, the quick-craft queue, the menus and the anvil.
void RegisterCraftingComponents(ComponentRegistry& registry);

} // namespace kindling
