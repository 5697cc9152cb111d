/*
 * Registers each building component type by template argument alone, with no names or field lists
 * written at this place.
 */
#include "building/building_components.h"

#include "building/building_death_handler.h"
#include "building/building_entry.h"
#include "building/building_hitbox_extension.h"
#include "building/building_piece.h"
#include "building/building_upgrade_helpers.h"
#include "building/damage_area.h"
#include "building/door.h"
#include "building/no_build_zone.h"
#include "building/obstacle_vitals.h"
#include "building/player_builder.h"
#include "building/socket.h"
#include "building/turret.h"
#include "building/upgrade_building.h"
#include "platform/data/component_registry.h"

namespace kindling {

// Nothing here discovers types by itself: a new building component needs its own Register line and
// a header that defines it. Types such as NoBuildZoneManager and RepairBuilding have no include
// named after them and come in through the headers listed above.
void RegisterBuildingComponents(ComponentRegistry& registry) {
    registry.Register<ObstacleVitals>();
    registry.Register<BuildingDeathHandler>();
    registry.Register<BuildingHitboxExtension>();
    registry.Register<Door>();
    registry.Register<Turret>();
    registry.Register<DamageArea>();
    registry.Register<BuildingEntry>();
    registry.Register<BuildingPiece>();
    registry.Register<Socket>();
    registry.Register<NoBuildZone>();
    registry.Register<NoBuildZoneManager>();
    registry.Register<PlayerBuilder>();
    registry.Register<BuildingUpgradeHelpers>();
    registry.Register<UpgradeBuilding>();
    registry.Register<RepairBuilding>();
}

} // namespace kindling
