/*
 * Repairs one worn, craftable item for a share of its recipe's ingredients and time that grows
 * with the wear. A change in the input holder selects the item and works out the price in
 * m_Runtime, which the other steps read. Starting Repairing passes through TryStart_Repairing,
 * which launches C_Repair; when its time is up it sends RepairFinished, and On_RepairFinished
 * checks everything again, restores the durability, moves the item on and takes the payment.
 * Stopping at any point goes through OnStop_Repairing, which ends the coroutine and clears the
 * progress.
 */
#include "crafting/anvil.h"

#include "items/inventory_controller.h"
#include "items/item_holder.h"
#include "items/item_property.h"
#include "items/savable_item.h"
#include "items/slot.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "rules/static_values.h"

#include <cmath>
#include <limits>

namespace kindling {

namespace {
constexpr std::string_view kDurability = StaticValues::Strings::DURABILITY_PROPERTY;
} // namespace

bool Anvil::IsRepairable(const SavableItem* item) {
    if (!item || !item->ItemData() || !item->ItemData()->IsCraftable()) {
        return false;
    }
    std::shared_ptr<ItemProperty::Value> durability;
    if (!item->FindPropertyValue(kDurability, durability) || !durability) {
        return false;
    }
    const ItemProperty::Float& value = durability->Float();
    // A default of 0 or less has no full condition to go back to.
    return value.m_Default > 0.0f && value.m_Current < value.m_Default;
}

void Anvil::Start() {
    // Only the first holder of the input object is watched.
    if (LootObject* input = InputHolder.get(); input && !input->ItemHolders().empty()) {
        m_Runtime.inputHolder = input->ItemHolders().front();
        m_Runtime.inputHolder->Updated.AddListener(Bind<&Anvil::On_InputHolderUpdated>(this));
    }
    if (InventoryController* inventory = InventoryController::Instance()) {
        if (ItemContainer* view = inventory->GetItems("Inventory")) {
            m_Runtime.inventory = Ref<ItemContainer>(view);
            view->Slot_Refreshed.AddListener(Bind<&Anvil::On_InventorySlotRefreshed>(this));
        }
    }
    // The tryer decides whether a repair may begin; the stop listener cleans up for normal ends
    // and interruptions alike.
    Repairing.AddStartTryer(Bind<&Anvil::TryStart_Repairing>(this));
    Repairing.AddStopListener(Bind<&Anvil::OnStop_Repairing>(this));
    RepairFinished.AddListener(Bind<&Anvil::On_RepairFinished>(this));
}

void Anvil::OnDestroy() {
    if (m_Runtime.inputHolder) {
        m_Runtime.inputHolder->Updated.RemoveListener(Bind<&Anvil::On_InputHolderUpdated>(this));
    }
}

void Anvil::OnInteract() {
    if (InventoryController* inventory = InventoryController::Instance()) {
        inventory->OpenAnvil.Try(Ref<Anvil>(this));
    }
}

float Anvil::InputRatio() const {
    // Without a durability the item counts as unworn, which gives a repair time of zero.
    return m_Runtime.input.DurabilityProperty ? m_Runtime.input.DurabilityProperty->Float().Ratio() : 1.0f;
}

void Anvil::CalculateRequiredItems(const Recipe& recipe, float durabilityRatio) {
    InventoryController* inventory = InventoryController::Instance();
    m_Runtime.required.clear();
    for (const kindling::RequiredItem& ingredient : recipe.RequiredItems()) {
        const float share = m_RequirementRatio * ((1.0f - durabilityRatio) * static_cast<float>(ingredient.Amount()));
        // The default rounding mode takes an exact half to the even neighbour.
        const float rounded = std::nearbyint(share);
        // One is added after rounding, so slight wear still costs something: with a requirement
        // ratio of 0.5, a durability ratio of 0.4 and an amount of 10, the share is 3 and 4 are
        // needed. Values that are not finite or too large for the conversion to int fall back to
        // 1.
        const int needs = std::isfinite(rounded) && std::fabs(rounded) < 1e9f ? 1 + static_cast<int>(rounded) : 1;
        RequiredItem entry{ingredient.Name(), needs, inventory ? inventory->GetItemCount(ingredient.Name()) : 0};
        m_Runtime.required.push_back(entry);
    }
}

// More than a query: when the stock is short it also stops the running repair.
bool Anvil::HasRequiredItems() {
    // Two lines naming one item are paid from the same stock, so each line must see the sum.
    for (const RequiredItem& entry : m_Runtime.required) {
        // Lines needing 2 and 3 of one item give 5, so a stock of 4 fails although it covers
        // either alone. The wider type keeps sums of large needs from overflowing.
        long long total = 0;
        for (const RequiredItem& other : m_Runtime.required) {
            if (other.Name == entry.Name) {
                total += other.Needs;
            }
        }
        if (entry.Has < total) {
            Repairing.ForceStop();
            return false;
        }
    }
    return true;
}

bool Anvil::TryStart_Repairing() {
    if (!InputItemReadyForRepair.Get() || Repairing.Active || m_Runtime.routineRunning) {
        return false;
    }
    if (!HasRequiredItems()) {
        return false;
    }
    // Set before the coroutine starts, because a repair with no time to wait runs to its end
    // without suspending and clears the flag itself.
    m_Runtime.routineRunning = true;
    StartCoroutine(C_Repair());
    return true;
}

Routine Anvil::C_Repair() {
    const int duration = m_Runtime.input.Recipe ? m_Runtime.input.Recipe->Duration() : 0;
    // A duration of 20 at a ratio of 0.25 takes 15 seconds. With nothing to wait for, the loop and
    // its division by this value are skipped.
    const float required = (1.0f - InputRatio()) * static_cast<float>(duration);
    float elapsed = 0.0f;
    while (elapsed < required) {
        co_await WaitForSeconds{UPDATE_INTERVAL};
        elapsed += UPDATE_INTERVAL;
        // Time advances in whole intervals, so the last value can lie slightly above 1.
        RepairProgress.Set(elapsed / required);
    }
    // Cleared before RepairFinished is sent: its handler stops Repairing, and OnStop_Repairing
    // would otherwise stop this coroutine while it is still executing.
    m_Runtime.routineRunning = false;
    RepairProgress.Set(0.0f);
    RepairFinished.Send();
}

void Anvil::OnStop_Repairing() {
    if (m_Runtime.routineRunning) {
        m_Runtime.routineRunning = false;
        StopAllCoroutines();
    }
    RepairProgress.Set(0.0f);
}

void Anvil::On_RepairFinished() {
    const std::shared_ptr<SavableItem> item = m_Runtime.input.Item;
    InventoryController* inventory = InventoryController::Instance();
    // The item must still be the one lying in the holder; otherwise nothing is changed or paid.
    if (!item || !m_Runtime.inputHolder || m_Runtime.inputHolder->CurrentItem() != item || !inventory) {
        Repairing.ForceStop();
        return;
    }
    // The ingredients may have left since the start: they are counted again before anything changes.
    if (m_Runtime.input.Recipe) {
        CalculateRequiredItems(*m_Runtime.input.Recipe, InputRatio());
    }
    if (!HasRequiredItems()) {
        return;
    }
    // Local copies, since the calls below can lead back into this class's handlers, which reset
    // m_Runtime.input and rebuild the list of needs.
    const std::vector<RequiredItem> payment = m_Runtime.required;
    const std::shared_ptr<ItemProperty::Value> durability = m_Runtime.input.DurabilityProperty;
    const float full = durability->Float().m_Default;
    durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float{full, full});
    Repairing.ForceStop();
    m_Runtime.inputHolder->SetItem(nullptr);
    if (LootObject* result = ResultHolder.get()) {
        // The repaired instance itself goes in, so that its values stay whether it fits or is dropped.
        bool placed = false;
        for (const auto& holder : result->ItemHolders()) {
            if (!holder->HasItem()) {
                placed = holder->SetItem(item);
                // Only the first empty holder is tried. If it refuses or none is empty, the item
                // is dropped at the result object, and failing that given to the player.
                break;
            }
        }
        if (!placed && !result->Try_DropItem(item)) {
            inventory->AddSavableItemToPlayer(item);
        }
    }
    for (const RequiredItem& entry : payment) {
        inventory->RemoveItem(entry.Name, entry.Needs);
    }
}

void Anvil::On_InputHolderUpdated(const std::shared_ptr<ItemHolder>& holder) {
    const SavableItem* item = holder ? holder->CurrentItem().get() : nullptr;
    if (IsRepairable(item)) {
        // Holding the item keeps it alive while the recipe pointer and the durability taken from
        // it are in use.
        m_Runtime.input.Item = holder->CurrentItem();
        m_Runtime.input.Recipe = &item->ItemData()->Recipe();
        m_Runtime.input.DurabilityProperty = item->GetPropertyValue(kDurability);
        CalculateRequiredItems(*m_Runtime.input.Recipe, InputRatio());
        // The update is forced because the value may already be true while the item or its needs
        // have changed.
        InputItemReadyForRepair.SetAndForceUpdate(true);
        return;
    }
    m_Runtime.input = {};
    InputItemReadyForRepair.SetAndForceUpdate(false);
    Repairing.ForceStop();
}

void Anvil::On_InventorySlotRefreshed(const Ref<Slot>&) {
    if (!InputItemReadyForRepair.Get() || !m_Runtime.input.Recipe) {
        return;
    }
    CalculateRequiredItems(*m_Runtime.input.Recipe, InputRatio());
    InputItemReadyForRepair.SetAndForceUpdate(true);
    if (Repairing.Active) {
        // Called for its side effect: ingredients taken away during a repair stop it at once.
        HasRequiredItems();
    }
}

} // namespace kindling
