/*
 * Ties the player's loot objects to named on-screen views and owns the inventory state. Awake must
 * run first: it takes the catalogue, copies the GUI controller's list of views, sets the player's
 * views up, and then subscribes to equipment holders and the player. Later calls find a view by
 * name through GetItems and reach the items through the loot object or slots bound to it. State
 * requests arrive through SetState and are throttled on real time, while death skips that throttle
 * and empties the player's views.
 */
#include "items/inventory_controller.h"

#include "events/game_controller.h"
#include "events/gui_controller.h"
#include "events/health_event_data.h"
#include "events/player_event_handler.h"
#include "items/item_container.h"
#include "items/item_database.h"
#include "items/item_tables.h"
#include "items/slot.h"
#include "platform/data/enum_name.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/event_system.h"
#include "rules/static_values.h"

namespace kindling {

namespace ET {
// The argument only picks the overload. Values are not table positions: Campfire is the sixth
// entry but carries 6, because 5 is unused. The array is static, so the returned span stays valid.
std::span<const EnumName> EnumNamesOf(InventoryState) {
    static constexpr EnumName kNames[] = {{"Closed", 0}, {"Normal", 1},   {"Loot", 2}, {"Furnace", 3},
                                          {"Anvil", 4},  {"Campfire", 6}, {"Trade", 7}};
    return kNames;
}
} // namespace ET

// Without a catalogue this returns before SetState gets its tryer and before views or listeners
// are bound.
void InventoryController::Awake() {
    MonoSingleton::Awake();
    Engine& engine = Engine::Current();
    if (auto* tables = engine.TryGetSystem<ItemTables>()) {
        m_Runtime.database = tables->Database();
    }
    if (!m_Runtime.database) {
        Log::Error("No ItemDatabase specified, the inventory will be disabled!");
        SetEnabled(false);
        return;
    }
    GameController::SetItemDatabase(m_Runtime.database);
    SetState.SetTryer(Bind<&InventoryController::TryChange_State>(this));

    m_Runtime.allCollections.clear();
    if (GUIController* gui = GUIController::Instance()) {
        gui->Containers.clear();
        for (ItemContainer* view : gui->gameObject().GetComponentsInChildren<ItemContainer>(true)) {
            gui->Containers.emplace_back(view);
        }
        // This copies the list, so a later SetItems changes the controller's views but not the GUI
        // controller's.
        m_Runtime.allCollections = gui->Containers;
    }
    auto bind = [this](std::string_view name, LootObject* loot) {
        if (ItemContainer* view = GetItems(name)) {
            view->Setup(loot);
        } else {
            Log::Error("No container with the name " + std::string(name) + " found!");
        }
    };
    bind("Inventory", InventoryLoot.get());
    bind("Hotbar", HotbarLoot.get());
    // Names and loot objects pair up by index. With three names and two loot objects, the third
    // view is set up with null and ends with no active slots.
    for (size_t k = 0; k < m_EquipmentList.size(); ++k) {
        ItemContainer* view = GetItems(m_EquipmentList[k]);
        if (!view) {
            Log::Error("No GUI collection with the name '" + m_EquipmentList[k] + "' was found!");
            continue;
        }
        view->Setup(k < EquipmentLoots.size() ? EquipmentLoots[k].get() : nullptr);
    }
    // The holders are kept so that OnDestroy can unsubscribe from exactly these, whatever has
    // become of the loot objects by then.
    for (const auto& holder : GetEquipmentHolders()) {
        holder->Updated.AddListener(Bind<&InventoryController::OnEquipmentHolderUpdated>(this));
        m_Runtime.equipmentHolders.push_back(holder);
    }
    if (PlayerEventHandler* player = GameController::LocalPlayer()) {
        m_Runtime.player = Ref<PlayerEventHandler>(player);
        // The player's collections live apart from the player object; what they throw out leaves from the player
        // unless they name a drop point of their own.
        std::vector<LootObject*> own = {InventoryLoot.get(), HotbarLoot.get()};
        for (const Ref<LootObject>& loot : EquipmentLoots) {
            own.push_back(loot.get());
        }
        for (LootObject* loot : own) {
            if (loot && !loot->m_DropPoint) {
                loot->m_DropPoint = Ref<GameObject>(&player->gameObject());
            }
        }
        player->ChangeHealth.AddListener(Bind<&InventoryController::OnChangeHealth>(this));
        player->Death.AddListener(Bind<&InventoryController::OnDeath>(this));
    }
}

// Holders are shared and may outlive this controller, so its callbacks, which are bound to this,
// must come off them here.
void InventoryController::OnDestroy() {
    for (const auto& holder : m_Runtime.equipmentHolders) {
        holder->Updated.RemoveListener(Bind<&InventoryController::OnEquipmentHolderUpdated>(this));
    }
    m_Runtime.equipmentHolders.clear();
}

bool InventoryController::TryChange_State(const ET::InventoryState& state) {
    const float now = Engine::Current().time().unscaledTime();
    if (!(now - m_Runtime.lastTimeToggledInventory > kToggleGap)) {
        return false;
    }
    // The time is stored before the state is set, so a listener that requests another change from
    // within this one is refused.
    m_Runtime.lastTimeToggledInventory = now;
    State.Set(state);
    if (auto* events = Engine::Current().TryGetSystem<EventSystem>()) {
        events->SetSelectedGameObject(nullptr);
    }
    return true;
}

// The item plays no part in the choice. The pointer leads into the controller itself, so it must
// not be kept beyond the controller's life.
const TemplateRef* InventoryController::DropPrefabFor(const ItemData&) {
    InventoryController* inventory = Instance();
    if (!inventory || inventory->DefaultDropPrefab.empty()) {
        return nullptr;
    }
    return &inventory->DefaultDropPrefab;
}

// With duplicate names the first live view wins; destroyed views are skipped.
ItemContainer* InventoryController::GetItems(std::string_view collection) const {
    for (const Ref<ItemContainer>& view : m_Runtime.allCollections) {
        if (ItemContainer* v = view.get(); v && v->Name() == collection) {
            return v;
        }
    }
    return nullptr;
}

// Replaces each view of that name, where GetItems stops at the first. An unknown name changes
// nothing, and the new view is not set up here. Later lookups go by the new view's own name.
void InventoryController::SetItems(std::string_view collection, ItemContainer* theItemContainer) {
    for (Ref<ItemContainer>& view : m_Runtime.allCollections) {
        if (view && view->Name() == collection) {
            view = Ref<ItemContainer>(theItemContainer);
        }
    }
}

// The same error covers a view that is missing and one that has no loot object bound.
LootObject* InventoryController::PlayerCollection(std::string_view view) const {
    ItemContainer* container = GetItems(view);
    LootObject* loot = container ? container->CurrentLootObject() : nullptr;
    if (!loot) {
        Log::Error("No container with the name " + std::string(view) + " found!");
    }
    return loot;
}

AddOutcome InventoryController::AddSavableItemToPlayer(const std::shared_ptr<SavableItem>& addedItem) {
    AddOutcome outcome;
    if (!addedItem) {
        return outcome;
    }
    LootObject* inventory = PlayerCollection("Inventory");
    if (!inventory) {
        // With nowhere to put it, the whole stack is reported as kept, so the caller knows it
        // still owns the items.
        outcome.kept = addedItem->CurrentInStack();
        return outcome;
    }
    inventory->TryAddItem(addedItem, &outcome);
    return outcome;
}

int InventoryController::GetItemCount(std::string_view itemName) {
    LootObject* inventory = PlayerCollection("Inventory");
    LootObject* hotbar = PlayerCollection("Hotbar");
    return (inventory ? inventory->GetItemCount(itemName) : 0) + (hotbar ? hotbar->GetItemCount(itemName) : 0);
}

// With 3 in the inventory, removing 5 takes those 3 and asks the hotbar for 2. Both collections
// must exist or nothing is removed. A shortfall is not reported, so a caller that needs the full
// amount has to check GetItemCount first.
void InventoryController::RemoveItem(std::string_view itemName, int amountToRemove) {
    LootObject* inventory = PlayerCollection("Inventory");
    LootObject* hotbar = PlayerCollection("Hotbar");
    if (!inventory || !hotbar || amountToRemove <= 0) {
        return;
    }
    const int inInventory = inventory->GetItemCount(itemName);
    if (inInventory < amountToRemove) {
        inventory->RemoveItems(itemName, inInventory);
        hotbar->RemoveItems(itemName, amountToRemove - inInventory);
    } else {
        inventory->RemoveItems(itemName, amountToRemove);
    }
}

// Searches all registered views, not just the player's, and stops at the first that gives the item
// up.
bool InventoryController::TryRemoveItem(const std::shared_ptr<SavableItem>& item) {
    if (!enabled()) {
        return false;
    }
    for (const Ref<ItemContainer>& view : m_Runtime.allCollections) {
        if (ItemContainer* v = view.get(); v && v->TryRemoveItem(item)) {
            return true;
        }
    }
    return false;
}

bool InventoryController::AddItemToCollection(std::string_view itemName, int amount, std::string_view collection,
                                              int& added) {
    // Zeroed first so that each early return leaves the caller a defined count.
    added = 0;
    if (!enabled()) {
        return false;
    }
    ItemContainer* view = GetItems(collection);
    if (!view) {
        Log::Warning("No collection with the name '" + std::string(collection) + "' was found! No item added.");
        return false;
    }
    std::shared_ptr<ItemData> data;
    if (!m_Runtime.database || !m_Runtime.database->FindItemByName(itemName, data)) {
        return false;
    }
    return view->TryAddItem(data, amount, added);
}

// The drop goes through the inventory's loot object whichever slot the item came from. The slot is
// emptied only after the drop succeeds, so a failed drop loses nothing.
bool InventoryController::Try_DropItem(const std::shared_ptr<SavableItem>& item, Slot* parentSlot) {
    if (!item || !item->ItemData() || item->ItemData()->m_WorldObject.empty()) {
        return false;
    }
    LootObject* inventory = InventoryLoot.get();
    if (!inventory || !inventory->Try_DropItem(item)) {
        return false;
    }
    if (parentSlot && parentSlot->ItemHolder()) {
        parentSlot->ItemHolder()->SetItem(nullptr);
    }
    return true;
}

// Takes only the first holder of each equipment loot object. Missing or empty ones are skipped, so
// positions in the result need not match EquipmentLoots.
std::vector<std::shared_ptr<ItemHolder>> InventoryController::GetEquipmentHolders() {
    std::vector<std::shared_ptr<ItemHolder>> holders;
    for (const Ref<LootObject>& loot : EquipmentLoots) {
        if (LootObject* l = loot.get(); l && !l->ItemHolders().empty()) {
            holders.push_back(l->ItemHolders().front());
        }
    }
    return holders;
}

void InventoryController::OnEquipmentHolderUpdated(const std::shared_ptr<ItemHolder>& holder) {
    EquipmentChanged.Send(holder);
}

// A loss of health costs each worn item one point of durability, however large the loss; healing
// and zero changes are ignored.
void InventoryController::OnChangeHealth(const std::shared_ptr<HealthEventData>& data) {
    if (!data || !(data->Delta < 0.0f)) {
        return;
    }
    for (const auto& holder : GetEquipmentHolders()) {
        const std::shared_ptr<SavableItem> item = holder->CurrentItem();
        std::shared_ptr<ItemProperty::Value> durability;
        if (!item || !item->FindPropertyValue(StaticValues::Strings::DURABILITY_PROPERTY, durability)) {
            continue;
        }
        // An item at 1 drops to 0 and is removed from its holder below. The default is carried
        // over unchanged.
        const float current = durability->Float().m_Current - 1.0f;
        durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float{current, durability->Float().m_Default});
        if (current <= 0.0f) {
            holder->SetItem(nullptr);
        }
    }
}

void InventoryController::ClearView(std::string_view view) {
    if (ItemContainer* container = GetItems(view)) {
        for (const Ref<Slot>& slot : container->Slots()) {
            if (Slot* s = slot.get(); s && s->ItemHolder()) {
                s->ItemHolder()->SetItem(nullptr);
            }
        }
    }
}

void InventoryController::OnDeath() {
    // Death closes the screen whatever the time since the last change.
    if (!IsClosed()) {
        // Stamping the time here means SetState is also refused for half a second after a death
        // that closed the screen.
        m_Runtime.lastTimeToggledInventory = Engine::Current().time().unscaledTime();
        State.Set(ET::InventoryState::Closed);
    }
    ClearView("Inventory");
    ClearView("Hotbar");
    for (const std::string& name : m_EquipmentList) {
        ClearView(name);
    }
}

} // namespace kindling
