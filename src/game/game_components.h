#pragma once

#include "platform/data/designer_data.h"

#include <span>

namespace kindling {

class ComponentRegistry;

/// Makes the game's component types known to designer data, each under its type name with the designer fields it
/// states beside its members. The program calls it once, before the designer data is loaded; tests that build the
/// game from data call it on their engine's registry.
void RegisterGameComponents(ComponentRegistry& registry);

/// The game's content tables, each read and checked by its own loader when the designer data loads.
std::span<const DesignerTable> GameTables();

} // namespace kindling
