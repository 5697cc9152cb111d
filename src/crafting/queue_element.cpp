/*
 * Carries one queue row from order to outcome. Initialize takes the ingredients of the whole order
 * up front, StartCrafting launches a coroutine that counts units down frame by frame and hands out
 * one item for each, and the row ends through Finish or CancelCrafting. Both ends share the
 * finished flag, so a row reports a single outcome before its object is destroyed. The count of
 * remaining units ties the steps together: it bounds the coroutine, appears in the time text and
 * sets the size of a refund.
 */
#include "crafting/queue_element.h"

#include "crafting/crafting_holder.h"
#include "crafting/ingredients.h"
#include "items/inventory_controller.h"
#include "items/item_data.h"
#include "items/savable_item.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <cmath>

namespace kindling {

namespace {
// Rounds up, so a unit still running never reads 0s: 2.3 seconds with 4 units left gives "3s
// (x4)".
std::string TimeText(float seconds, int units) {
    return std::to_string(static_cast<long long>(std::ceil(seconds))) + "s (x" + std::to_string(units) + ")";
}
} // namespace

void QueueElement::Initialize(const std::shared_ptr<kindling::CraftData>& craftData, Ref<ItemContainer> inventory) {
    if (m_Runtime.initialized || !craftData || !craftData->Result) {
        return;
    }
    if (InventoryController* controller = InventoryController::Instance()) {
        TakeIngredients(*controller, craftData->Result->Recipe(), craftData->Amount);
    }
    if (Image* icon = m_Icon.get()) {
        icon->SetSprite(craftData->Result->Icon());
    }
    m_Runtime.craftData = craftData;
    m_Runtime.result = craftData->Result;
    m_Runtime.inventory = std::move(inventory);
    m_Runtime.amountToCraftRemained = craftData->Amount;
    m_Runtime.initialized = true;
    // ShowTime prints the remaining units, so the amount has to be stored before this call.
    ShowTime(static_cast<float>(craftData->Result->Recipe().Duration()));
    if (Image* bar = m_ProgressBar.get()) {
        bar->SetFillAmount(0.0f);
    }
}

void QueueElement::StartCrafting() {
    if (!m_Runtime.initialized || m_Runtime.started) {
        return;
    }
    m_Runtime.started = true;
    StartCoroutine(C_Craft());
}

void QueueElement::ShowTime(float seconds) {
    if (Text* text = m_RemainedTime.get()) {
        text->SetText(TimeText(seconds, m_Runtime.amountToCraftRemained));
    }
}

void QueueElement::Finish() {
    if (m_Runtime.finished) {
        return;
    }
    // Set before the message goes out, so a listener of Complete that calls CancelCrafting returns
    // at once and no Cancel follows.
    m_Runtime.finished = true;
    Complete.Send();
    Engine::Current().Destroy(gameObject());
}

Routine QueueElement::C_Craft() {
    if (m_Runtime.amountToCraftRemained <= 0) {
        Finish();
        co_return;
    }
    const float duration = static_cast<float>(m_Runtime.result->Recipe().Duration());
    m_Runtime.remainingTime = duration;
    while (true) {
        co_await NextFrame{};
        // Clamped at 0, and the excess of a long frame is not carried over: with 0.1 seconds left,
        // a frame of 0.5 finishes this unit and the next one starts at its full duration. At most
        // one unit is finished per frame.
        m_Runtime.remainingTime = std::max(m_Runtime.remainingTime - Engine::Current().time().deltaTime(), 0.0f);
        ShowTime(m_Runtime.remainingTime);
        if (Image* bar = m_ProgressBar.get()) {
            // A duration of 0 or less fills the bar at once.
            bar->SetFillAmount(duration > 0.0f ? 1.0f - m_Runtime.remainingTime / duration : 1.0f);
        }
        // Frames at time scale 0 pass no time, so a zero-length unit waits for the clock like any other.
        if (m_Runtime.remainingTime > 0.0f || (duration <= 0.0f && Engine::Current().time().deltaTime() <= 0.0f)) {
            continue;
        }
        if (InventoryController* controller = InventoryController::Instance()) {
            controller->AddSavableItemToPlayer(MakeItem(m_Runtime.result, 1));
        }
        m_Runtime.amountToCraftRemained -= 1;
        if (Image* bar = m_ProgressBar.get()) {
            bar->SetFillAmount(0.0f);
        }
        ShowTime(0.0f);
        if (m_Runtime.amountToCraftRemained <= 0) {
            Finish();
            co_return;
        }
        m_Runtime.remainingTime = duration;
    }
}

void QueueElement::CancelCrafting() {
    if (m_Runtime.finished) {
        return;
    }
    // The unit in progress still counts as remaining and is refunded whole: cancelling an order of
    // 5 after 2 deliveries gives back the ingredients of 3.
    if (m_Runtime.initialized && m_Runtime.amountToCraftRemained > 0) {
        if (InventoryController* controller = InventoryController::Instance()) {
            RefundIngredients(*controller, m_Runtime.result->Recipe(), m_Runtime.amountToCraftRemained, "");
        }
    }
    m_Runtime.finished = true;
    StopAllCoroutines();
    Cancel.Send(Ref<QueueElement>(this));
    Engine::Current().Destroy(gameObject());
}

} // namespace kindling
