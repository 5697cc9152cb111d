/*
 * Shows a processor's orders in a fixed set of rows that are made once and then reused. Start and
 * AllCraftingQueue both go through MakeRows, so whichever runs first makes the rows. RefreshQueue
 * pairs rows with orders by index and has Set fill in each visible one. A press on a row's button
 * comes out as that row's Cancelled message; the queue itself is not changed here.
 */
#include "crafting/crafting_queue_handler.h"

#include "crafting/crafting_holder.h"
#include "crafting/crafting_processor.h"
#include "items/item_data.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "rules/static_values.h"

namespace kindling {

void CraftingQueueElement::Set(const CraftingHolder& theCraftedData) {
    m_Runtime.result = theCraftedData.Result();
    if (Image* icon = m_Icon.get()) {
        icon->SetSprite(m_Runtime.result ? m_Runtime.result->Icon() : kUnknownItemIcon);
    }
    if (Text* text = m_RemainedTime.get()) {
        text->SetText(std::to_string(theCraftedData.TimeLeft()) + "s (x" + std::to_string(theCraftedData.Amount) + ")");
    }
    if (Image* bar = m_ProgressBar.get()) {
        const double duration = m_Runtime.result ? m_Runtime.result->Recipe().Duration() : 0.0;
        // With a duration of 10 and 4 left the bar is filled to 1 - 4/10 = 0.6. An unknown item or
        // a duration of 0 gives a full bar instead of a division by zero.
        bar->SetFillAmount(duration > 0.0 ? static_cast<float>(1.0 - theCraftedData.TimeLeft() / duration) : 1.0f);
    }
}

// Sends the row, not an index, so the listener has to work out which order it stands for.
void CraftingQueueElement::CancelCrafting() {
    Cancelled.Send(Ref<CraftingQueueElement>(this));
}

void CraftingQueueHandler::Start() {
    MakeRows();
    // Sent even if AllCraftingQueue made the rows earlier, and with an empty list if they could
    // not be made.
    CraftingQueueInstantiated.Send(m_Runtime.rows);
}

const CraftingQueueHandler::Rows& CraftingQueueHandler::AllCraftingQueue() {
    MakeRows();
    return m_Runtime.rows;
}

void CraftingQueueHandler::MakeRows() {
    if (m_Runtime.made) {
        return;
    }
    // Set before the checks, so a panel without a template logs its error once and stays without
    // rows. A second run could not work anyway, since the template is destroyed at the end.
    m_Runtime.made = true;
    GameObject* model = m_QueueElementTemplate.get();
    GameObject* parent = m_QueueParent.get();
    if (!model || !parent || !model->GetComponent<CraftingQueueElement>()) {
        Log::Error("The crafting queue panel \"" + gameObject().name() + "\" has no row template or parent");
        return;
    }
    for (int i = 0; i < StaticValues::BalanceSettings::General::MAX_CRAFT_QUEUE; ++i) {
        GameObject& row = Engine::Current().Instantiate(*model, &parent->transform());
        // Numbered, so each row has its own path ("Queue Row 2").
        row.SetName(model->name() + " " + std::to_string(i + 1));
        row.transform().SetLocalPosition(Vector3::zero());
        row.transform().SetLocalScale(Vector3::one());
        // Rows stay hidden until RefreshQueue has an order for them.
        row.SetActive(false);
        CraftingQueueElement* element = row.GetComponent<CraftingQueueElement>();
        if (Button* cancel = row.GetComponentInChildren<Button>(true)) {
            cancel->onClick.AddListener(*element, [element] { element->CancelCrafting(); });
        }
        m_Runtime.rows.emplace_back(element);
    }
    Engine::Current().Destroy(*model);
}

void CraftingQueueHandler::RefreshQueue(const CraftingProcessor& craftingProcessor) {
    const Rows& rows = AllCraftingQueue();
    // Everything is hidden first, so rows left over from a longer queue or another processor
    // disappear.
    for (const Ref<CraftingQueueElement>& row : rows) {
        if (row) {
            row->gameObject().SetActive(false);
        }
    }
    const auto& queue = craftingProcessor.CraftingQueue();
    // Row i shows order i, the same index that CancelCraftOnIndex takes. With 2 orders, rows 0 and
    // 1 are visible.
    for (size_t i = 0; i < queue.size() && i < rows.size(); ++i) {
        if (CraftingQueueElement* row = rows[i].get()) {
            row->gameObject().SetActive(true);
            row->Set(*queue[i]);
        }
    }
    // Stacked last, because the layout depends on which rows are active.
    if (GameObject* parent = m_QueueParent.get()) {
        StackActiveChildren(parent->transform(), 2.0f);
    }
}

} // namespace kindling
