/*
 * Enters the crafting component types in the registry it is given, one call per type, and keeps no
 * state of its own.
 */
#include "crafting/crafting_components.h"

#include "crafting/anvil.h"
#include "crafting/anvil_gui.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_processor.h"
#include "crafting/crafting_queue.h"
#include "crafting/crafting_queue_handler.h"
#include "crafting/crafting_table.h"
#include "crafting/queue_element.h"
#include "crafting/quick_craft_button.h"
#include "crafting/recipe_slot.h"
#include "items/item_container.h"
#include "items/loot_object.h"
#include "platform/data/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace kindling {

// The types go in as template arguments, which is why their full headers are included here rather
// than forward declarations. A new crafting component needs both its header and a line below.
void RegisterCraftingComponents(ComponentRegistry& registry) {
    registry.Register<CraftingProcessor>();
    registry.Register<CraftingTable>();
    registry.Register<CraftingQueue>();
    registry.Register<QueueElement>();
    registry.Register<Anvil>();
    registry.Register<CraftingCategoryButton>();
    registry.Register<CraftingListHandler>();
    registry.Register<RecipeSlot>();
    registry.Register<CraftingInspector>();
    registry.Register<CraftingQueueHandler>();
    registry.Register<CraftingQueueElement>();
    registry.Register<CraftingGUI>();
    registry.Register<AnvilGUI>();
    registry.Register<QuickCraftButton>();
}

} // namespace kindling
