#pragma once

#include "events/activity.h"
#include "events/message.h"
#include "events/value.h"
#include "items/item_container.h"
#include "items/loot_object.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "player/interactable_object.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class ItemHolder;
class Recipe;
class SavableItem;
class Slot;
namespace ItemProperty {
class Value;
}

/// Restores a worn craftable item to full durability, for a share of its recipe and of its crafting time that
/// grows with the wear. The item goes into the input collection; the repaired one comes out in the result.
class Anvil : public InteractableObject {
public:
    static constexpr float UPDATE_INTERVAL = 0.1f;

    struct ItemToRepair {
        const kindling::Recipe* Recipe = nullptr;
        std::shared_ptr<ItemProperty::Value> DurabilityProperty;
        std::shared_ptr<SavableItem> Item;
    };
    struct RequiredItem {
        std::string Name;
        int Needs = 0;
        int Has = 0;
        bool HasEnough() const { return Has >= Needs; }
    };

    Activity Repairing;
    Value<float> RepairProgress{0.0f};
    Value<bool> InputItemReadyForRepair{false};
    Message<> RepairFinished;

    Ref<LootObject> InputHolder;
    Ref<LootObject> ResultHolder;
    float m_RequirementRatio = 0.6f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("InputHolder", &Anvil::InputHolder)
            .Field("ResultHolder", &Anvil::ResultHolder)
            .Field("m_RequirementRatio", &Anvil::m_RequirementRatio);
    }

    float RequirementRatio() const { return m_RequirementRatio; }
    const ItemToRepair& InputItem() const { return m_Runtime.input; }
    const std::vector<RequiredItem>& RequiredItems() const { return m_Runtime.required; }

    void Start() override;
    void OnDestroy() override;
    void OnInteract() override;

    /// The start tryer of Repairing: refused when the input is not ready, a repair already runs or an ingredient
    /// is short.
    bool TryStart_Repairing();
    void OnStop_Repairing();
    void On_RepairFinished();

    /// One entry per ingredient of the recipe: needs 1 + the nearest integer (a half to even) to
    /// ratio × (1 − durability ratio) × amount, in single precision; has what the player holds.
    void CalculateRequiredItems(const Recipe& recipe, float durabilityRatio);
    /// False (and the repair stopped) at the first ingredient that is short; summed per item name.
    bool HasRequiredItems();

    void On_InputHolderUpdated(const std::shared_ptr<ItemHolder>& holder);
    void On_InventorySlotRefreshed(const Ref<Slot>& slot);

    /// Whether the item can be repaired here: it has a durability of a positive default that is below full, and its
    /// definition is craftable.
    static bool IsRepairable(const SavableItem* item);

private:
    Routine C_Repair();
    float InputRatio() const;

    struct Runtime {
        ItemToRepair input;
        std::vector<RequiredItem> required;
        Ref<ItemContainer> inventory;
        std::shared_ptr<ItemHolder> inputHolder;
        bool routineRunning = false;
    } m_Runtime;
};

} // namespace kindling
