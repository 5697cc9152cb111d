/*
 * Connects the game's component types and content tables to the code that loads designer data.
 * RegisterGameComponents adds some types directly and passes the same registry on to the
 * registration functions of the separate areas. GameTables hands out a fixed list that pairs each
 * table's file with its loader. Neither function keeps any state that changes between calls.
 */
#include "game/game_components.h"

#include "building/building_components.h"
#include "crafting/crafting_components.h"
#include "crafting/smelting_components.h"
#include "creatures/creature_components.h"
#include "events/ai_event_handler.h"
#include "events/entity_event_handler.h"
#include "events/game_controller.h"
#include "events/gui_controller.h"
#include "events/hit_box.h"
#include "events/obstacle_event_handler.h"
#include "events/player_event_handler.h"
#include "frontend/analytic_manager.h"
#include "items/item_components.h"
#include "platform/data/component_registry.h"
#include "player/generic_vitals.h"
#include "player/input_manager.h"
#include "player/player_body_components.h"
#include "player/player_vitals.h"
#include "player/surface_database.h"
#include "player/tool_components.h"
#include "research/research_components.h"
#include "research/research_controller.h"
#include "world/lamp.h"
#include "world/progress_manager.h"

namespace kindling {

// One line per component type the game's data may name; a type states its designer fields itself (DescribeFields).
void RegisterGameComponents(ComponentRegistry& registry) {
    // hubs
    registry.Register<EntityEventHandler>();
    registry.Register<PlayerEventHandler>();
    registry.Register<AIEventHandler>();
    registry.Register<ObstacleEventHandler>();
    registry.Register<HitBox>();

    // vitals
    registry.Register<GenericVitals>();
    registry.Register<PlayerVitals>();
    // The body components are listed in their own function, so a new one is added there and not
    // among the vitals here.
    RegisterPlayerBodyComponents(registry);

    // scene-wide managers
    registry.Register<GameController>();
    registry.Register<GUIController>();
    registry.Register<ResearchController>();
    registry.Register<ProgressManager>();
    registry.Register<Lamp>();
    registry.Register<AnalyticManager>();

    // From here on each area registers its own types. A type added to an area belongs in that
    // area's function; naming it here as well would register it twice.
    RegisterItemComponents(registry);
    RegisterBuildingComponents(registry);
    RegisterToolComponents(registry);
    RegisterCraftingComponents(registry);
    RegisterSmeltingComponents(registry);
    RegisterResearchComponents(registry);
    RegisterCreatureComponents(registry);
}

std::span<const DesignerTable> GameTables() {
    // The array must be static because the returned span only points at it; a plain local array
    // would be gone once the function returns. Being constexpr, each entry needs a file name and a
    // loader address known at compile time.
    static constexpr DesignerTable kTables[] = {
        {InputManager::kInputSetFile, &InputManager::LoadInputSet},
        {SurfaceDatabase::kSurfacesFile, &SurfaceDatabase::LoadTable},
    };
    return kTables;
}

} // namespace kindling
