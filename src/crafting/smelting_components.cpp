/*
 * Registers the station, its light and its panel with the given registry, so the component system
 * knows these types.
 */
#include "crafting/smelting_components.h"

#include "crafting/firelight.h"
#include "crafting/smelting_station.h"
#include "crafting/smelting_station_gui.h"
#include "platform/data/component_registry.h"

namespace kindling {

void RegisterSmeltingComponents(ComponentRegistry& registry) {
    registry.Register<SmeltingStation>();
    registry.Register<Firelight>();
    registry.Register<SmeltingStationGUI>();
}

} // namespace kindling
