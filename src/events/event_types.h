#pragma once

// The game's own types that channels carry, declared here so that the hubs and every channel exist before the
// code that defines them. Each is completed by the subsystem named beside it, in the namespace and with the kind of
// declaration used here.
//
// How a channel holds one: plain records (data, no place in the scene) as std::shared_ptr<T>, whose identity is the
// record; scene components as Ref<T>, which reads as none once the component is destroyed.

namespace kindling {

// ---- plain records: std::shared_ptr<T> ----
class RaycastData;      // what the view ray hits (player interaction)
class SavableItem;      // an item instance (items)
class Gunshot;          // the last shot fired, heard by creatures (firearms, creatures)
class CraftingCategory; // a group of recipes in the crafting menus (crafting menus)
class CraftData;        // a quick-craft request (crafting queue)
class CraftingHolder;   // one crafting order (crafting queue)
class ItemHolder;       // one holder of a loot object's list (item collections)
class ItemDatabase;     // the item catalogue asset (items)
class SurfaceDatabase;  // the surfaces asset, a ScriptableSingleton (surfaces and footsteps)
namespace ItemProperty {
class Value; // one property value of an item definition or instance (items)
} // namespace ItemProperty

// ---- scene components: Ref<T> ----
class BuildingPiece;          // a placed or previewed piece (building)
class SleepingBag;            // (player sleep)
class NPCInteraction;         // a character one can talk or trade with (trade and dialogue)
class SmeltingStation;        // furnace or campfire (smelting)
class LootObject;             // a collection of items in the world (item collections)
class CraftingProcessor;      // a bench queue (crafting queue)
class Anvil;                  // (anvil repair)
class CraftingCategoryButton; // (crafting menus)
class PooledObject;           // an instance of the object pool "Pool"
class Slot;                   // an item slot view (item collections)
class QueueElement;           // (crafting menus)
class CraftingQueueElement;   // (crafting menus)
class TechnologyButton;       // (research)
class ItemContainer;          // an item container view (item collections)
class InputManager;           // the input handler's mapping (input)
class AudioUtils;             // the game's shared audio component
class Collider;               // (platform physics)

// ---- enumerations, gathered in ET ----
namespace ET {
enum class TimeOfDay : int;      // (time of day)
enum class InventoryState : int; // (inventory controller)
} // namespace ET

} // namespace kindling
