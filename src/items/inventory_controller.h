#pragma once

#include "events/activity.h"
#include "events/attempt.h"
#include "events/event_types.h"
#include "events/message.h"
#include "events/mono_singleton.h"
#include "events/value.h"
#include "items/inventory_state.h"
#include "items/loot_object.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class HealthEventData;
class ItemContainer;
class ItemDatabase;
class PlayerEventHandler;
class Slot;

/// The player's collections and money, the state of the inventory screen, and the channels world objects open
/// their screens through. A scene singleton; its database is the catalogue of data/items/.
class InventoryController : public MonoSingleton<InventoryController> {
public:
    /// Seconds of real time that must pass between two state changes.
    static constexpr float kToggleGap = 0.5f;

    Value<ET::InventoryState> State{ET::InventoryState::Closed};
    Attempt<ET::InventoryState> SetState;
    Attempt<Ref<SmeltingStation>> OpenFurnace;
    Attempt<Ref<SmeltingStation>> OpenCampfire;
    Attempt<Ref<LootObject>> OpenLootContainer;
    Attempt<Ref<CraftingProcessor>> OpenCrafting;
    Attempt<Ref<Anvil>> OpenAnvil;
    Attempt<std::shared_ptr<CraftData>> CraftItem;
    /// A holder of an equipment view changed.
    Message<std::shared_ptr<ItemHolder>> EquipmentChanged;

    // ---- designer fields ----
    std::vector<std::string> m_EquipmentList;
    TemplateRef DefaultDropPrefab;
    Ref<LootObject> SplitItemLoot;
    Ref<LootObject> InventoryLoot;
    Ref<LootObject> HotbarLoot;
    std::vector<Ref<LootObject>> EquipmentLoots;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_EquipmentList", &InventoryController::m_EquipmentList)
            .Field("DefaultDropPrefab", &InventoryController::DefaultDropPrefab)
            .Field("SplitItemLoot", &InventoryController::SplitItemLoot)
            .Field("InventoryLoot", &InventoryController::InventoryLoot)
            .Field("HotbarLoot", &InventoryController::HotbarLoot)
            .Field("EquipmentLoots", &InventoryController::EquipmentLoots);
    }

    bool IsClosed() const { return State.Is(ET::InventoryState::Closed); }
    const std::shared_ptr<ItemDatabase>& Database() const { return m_Runtime.database; }
    Value<float>& PlayerMoney() { return m_PlayerMoney; }
    float LastTimeToggledInventory() const { return m_Runtime.lastTimeToggledInventory; }

    /// Claims the singleton, takes the catalogue (or disables itself), binds the views and listens to the player.
    void Awake() override;
    void OnDestroy() override;

    /// Into the "Inventory" collection with overflow; the hotbar is never used. What could neither go in nor be
    /// dropped is counted in `kept` and stays with the caller.
    AddOutcome AddSavableItemToPlayer(const std::shared_ptr<SavableItem>& addedItem);
    /// "Inventory" plus "Hotbar"; equipment is not counted.
    int GetItemCount(std::string_view itemName);
    /// From the inventory first, the rest from the hotbar.
    void RemoveItem(std::string_view itemName, int amountToRemove);
    bool TryRemoveItem(const std::shared_ptr<SavableItem>& item);
    ItemContainer* GetItems(std::string_view collection) const;
    void SetItems(std::string_view collection, ItemContainer* theItemContainer);
    bool AddItemToCollection(std::string_view itemName, int amount, std::string_view collection, int& added);
    bool Try_DropItem(const std::shared_ptr<SavableItem>& item, Slot* parentSlot = nullptr);
    std::vector<std::shared_ptr<ItemHolder>> GetEquipmentHolders();
    const std::vector<Ref<ItemContainer>>& AllCollections() const { return m_Runtime.allCollections; }

    /// The object a buildable item drops as: the current controller's DefaultDropPrefab, or null.
    static const TemplateRef* DropPrefabFor(const ItemData& data);

private:
    bool TryChange_State(const ET::InventoryState& state);
    void OnChangeHealth(const std::shared_ptr<HealthEventData>& data);
    void OnDeath();
    void OnEquipmentHolderUpdated(const std::shared_ptr<ItemHolder>& holder);
    /// The view's loot object; an error naming the view and null when there is none.
    LootObject* PlayerCollection(std::string_view view) const;
    void ClearView(std::string_view view);

    Value<float> m_PlayerMoney{500.0f};
    struct Runtime {
        std::shared_ptr<ItemDatabase> database;
        Ref<PlayerEventHandler> player;
        std::vector<Ref<ItemContainer>> allCollections;
        float lastTimeToggledInventory = 0.0f;
        std::vector<std::shared_ptr<ItemHolder>> equipmentHolders;
    } m_Runtime;
};

} // namespace kindling
