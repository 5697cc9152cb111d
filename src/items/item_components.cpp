/*
 * Fills a component registry with the types of the item subsystem and a few related HUD panels.
 * Registration is by explicit template calls, so a new component type needs both its header above
 * and its own call in the function below.
 */
#include "items/item_components.h"

#include "frontend/equipped_info.h"
#include "frontend/map_gui.h"
#include "frontend/message_displayer.h"
#include "items/hotbar.h"
#include "items/inventory_close_button.h"
#include "items/inventory_controller.h"
#include "items/inventory_panel.h"
#include "items/item_container.h"
#include "items/item_drag_handler.h"
#include "items/loot_container_opener.h"
#include "items/loot_object.h"
#include "items/prefab_database.h"
#include "items/slot.h"
#include "items/spawner_master.h"
#include "items/startup_items.h"
#include "platform/data/component_registry.h"
#include "platform/physics/terrain_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/item_pickup.h"

namespace kindling {

void RegisterItemComponents(ComponentRegistry& registry) {
    registry.Register<LootObject>();
    registry.Register<ItemContainer>();
    registry.Register<Slot>();
    registry.Register<ItemDragHandler>();
    registry.Register<InventoryController>();
    registry.Register<LootContainerOpener>();
    registry.Register<InventoryPanel>();
    registry.Register<InventoryCloseButton>();
    registry.Register<StartupItems>();
    registry.Register<PrefabDatabase>();
    registry.Register<SpawnerMaster>();
    // No include above bears this type's name, so its declaration arrives through one of the other
    // headers; removing an include that looks unneeded can break this line.
    registry.Register<ItemSpawner>();
    registry.Register<ItemPickup>();
    registry.Register<MessageDisplayer>();
    registry.Register<MapGUI>();
    registry.Register<EquippedInfo>();
    registry.Register<Hotbar>();
}

} // namespace kindling
