/*
 * Runs one place's queue of crafting orders: the ingredients are paid when an order is accepted,
 * and its units come out one at a time as the countdown runs off. The routine started in OnEnable
 * calls Tick, which counts down only the front order and goes to CraftFinished when it reaches
 * zero. The queue vector is the shared state, and index 0 is the order in progress. Accepting,
 * cancelling, replacing and ticking with work all end in SendTick, so listeners are told once the
 * change is complete.
 */
#include "crafting/crafting_processor.h"

#include "crafting/crafting_holder.h"
#include "crafting/ingredients.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/loot_object.h"
#include "items/savable_item.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "rules/static_values.h"

namespace kindling {

namespace {
constexpr int kMaxQueue = StaticValues::BalanceSettings::General::MAX_CRAFT_QUEUE;
} // namespace

// Null entries go first, so they don't count towards the limit and Tick can dereference the front
// order without a check. Shrinking cuts from the back, which keeps the oldest orders.
void CraftingProcessor::SetCraftingQueue(Queue queue) {
    std::erase(queue, nullptr);
    if (queue.size() > static_cast<size_t>(kMaxQueue)) {
        Log::Warning("The crafting queue of \"" + gameObject().name() + "\" holds " + std::to_string(queue.size()) +
                     " orders, more than " + std::to_string(kMaxQueue) + "; the orders past the " +
                     std::to_string(kMaxQueue) + "th are dropped");
        queue.resize(kMaxQueue);
    }
    m_Runtime.queue = std::move(queue);
    SendTick();
}

bool CraftingProcessor::AddCraftToQueue(const std::shared_ptr<CraftingHolder>& addedCraft) {
    if (!addedCraft) {
        return false;
    }
    if (m_Runtime.queue.size() >= static_cast<size_t>(kMaxQueue)) {
        Log::Error("Max craft already reached. Cant craft anymore. To do : Warning on crafting gui");
        PushCraftingMessage("<color=#FF0000>The crafting queue is full</color>");
        return false;
    }
    const std::shared_ptr<ItemData> result = addedCraft->Result();
    InventoryController* inventory = InventoryController::Instance();
    if (!result || !inventory) {
        Log::Error("Cannot queue a craft of \"" + addedCraft->ItemName + "\" at \"" + gameObject().name() +
                   "\": " + (result ? "there is no inventory" : "no such item"));
        return false;
    }
    // An Amount below 1 is refused here too, because PlayerHasIngredients returns false for it.
    if (!PlayerHasIngredients(*inventory, result->Recipe(), addedCraft->Amount)) {
        PushCraftingMessage("<color=#FF0000>Not enough ingredients for " + result->DisplayName() + "</color>");
        return false;
    }
    // The whole order is paid up front, once every check has passed, so the countdown never looks
    // at the stock again. With a recipe of 2 wood, an Amount of 5 takes 10 wood.
    TakeIngredients(*inventory, result->Recipe(), addedCraft->Amount);
    m_Runtime.queue.push_back(addedCraft);
    SendTick();
    return true;
}

bool CraftingProcessor::CancelCraftOnIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Runtime.queue.size()) {
        Log::Error("Cannot cancel crafting order " + std::to_string(index) + " at \"" + gameObject().name() +
                   "\": the queue holds " + std::to_string(m_Runtime.queue.size()));
        return false;
    }
    // Amount falls with each finished unit, so the refund covers only the units not yet made: an
    // order of 5 cancelled after 2 are done returns the ingredients of 3. If the item is unknown
    // there is no recipe to refund, and the order just leaves the queue.
    const std::shared_ptr<CraftingHolder> order = m_Runtime.queue[static_cast<size_t>(index)];
    if (const std::shared_ptr<ItemData> result = order->Result()) {
        if (InventoryController* inventory = InventoryController::Instance()) {
            RefundIngredients(*inventory, result->Recipe(), order->Amount,
                              "Error on returning crafting ingredients. No item with name ");
        }
    }
    m_Runtime.queue.erase(m_Runtime.queue.begin() + index);
    SendTick();
    return true;
}

// Sends no message itself: Tick does so after this returns.
void CraftingProcessor::CraftFinished() {
    if (m_Runtime.queue.empty()) {
        return;
    }
    const std::shared_ptr<CraftingHolder> order = m_Runtime.queue.front();
    InventoryController* inventory = InventoryController::Instance();
    std::shared_ptr<ItemData> data;
    if (!inventory || !inventory->Database() || !inventory->Database()->FindItemByName(order->ItemName, data)) {
        // Only a restored queue can hold one; it would never finish, so it leaves rather than block the others.
        Log::Error("Crafting order of unknown item \"" + order->ItemName + "\" at \"" + gameObject().name() +
                   "\" removed from the queue");
        m_Runtime.queue.erase(m_Runtime.queue.begin());
        return;
    }
    const std::shared_ptr<SavableItem> unit = MakeItem(data, 1);
    if (CraftingLocation == kindling::CraftingLocation::Player) {
        inventory->AddSavableItemToPlayer(unit);
    } else if (LootObject* output = m_CraftingLoot.get()) {
        output->TryAddItem(unit);
    } else {
        Log::Error("The bench \"" + gameObject().name() + "\" has no output collection; its " + data->m_Name +
                   " goes to the player");
        inventory->AddSavableItemToPlayer(unit);
    }
    // An order of 3 drops to 2 and its countdown starts again from the recipe's duration. At 0 the
    // order leaves, and the one behind it is counted down from the next tick.
    order->Amount -= 1;
    if (order->Amount < 1) {
        m_Runtime.queue.erase(m_Runtime.queue.begin());
    } else {
        order->SetTimeLeft(data->Recipe().Duration());
    }
}

void CraftingProcessor::OnEnable() {
    StartCoroutine(C_Tick());
}

// Tick comes before the wait, so the first pass already counts instead of idling for a second.
Routine CraftingProcessor::C_Tick() {
    while (true) {
        Tick();
        co_await WaitForSeconds{1.0f};
    }
}

void CraftingProcessor::Tick() {
    if (m_Runtime.queue.empty()) {
        return;
    }
    CraftingHolder& first = *m_Runtime.queue.front();
    first.SetTimeLeft(first.TimeLeft() - 1);
    // CraftFinished may remove the order and free it, so `first` must not be used after this
    // block.
    if (first.TimeLeft() == 0) {
        CraftFinished();
    }
    SendTick();
}

void CraftingProcessor::SendTick() {
    TickMessage.Send(Ref<CraftingProcessor>(this));
}

} // namespace kindling
