/*
 * Turns quick-craft requests into rows of a list and lets one of them craft at a time. Start makes
 * Try_CraftItem the tryer of the inventory's CraftItem; an accepted request becomes a copy of the
 * template that either starts at once or waits. The active reference and the waiting vector are
 * the shared state, and a row is in one or the other. When the active row completes or is
 * cancelled, StartNext takes the next one from the back of the vector, where the oldest is.
 */
#include "crafting/crafting_queue.h"

#include "crafting/crafting_holder.h"
#include "crafting/ingredients.h"
#include "crafting/queue_element.h"
#include "frontend/analytic_manager.h"
#include "items/inventory_controller.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace kindling {

void CraftingQueue::Start() {
    if (GameObject* model = m_QueueElementTemplate.get()) {
        model->SetActive(false);
    }
    if (InventoryController* inventory = InventoryController::Instance()) {
        inventory->CraftItem.SetTryer(Bind<&CraftingQueue::Try_CraftItem>(this));
    } else {
        Log::Error("The quick-craft queue on \"" + gameObject().name() + "\" found no inventory controller");
    }
}

// Counts the rows in the scene rather than the entries of the queue, so a finished row still takes
// up a place while it is alive and active. The template is left out even if it sits under the same
// parent.
int CraftingQueue::ShownRows() const {
    int count = 0;
    if (GameObject* parent = m_QueueParent.get()) {
        for (const Transform* child : parent->transform().children()) {
            const GameObject& row = child->gameObject();
            if (row.alive() && row.activeSelf() && &row != m_QueueElementTemplate.get() &&
                row.GetComponent<QueueElement>()) {
                ++count;
            }
        }
    }
    return count;
}

bool CraftingQueue::Try_CraftItem(const std::shared_ptr<CraftData>& craftData) {
    InventoryController* inventory = InventoryController::Instance();
    GameObject* model = m_QueueElementTemplate.get();
    GameObject* parent = m_QueueParent.get();
    if (!craftData || !craftData->Result || !inventory || !model || !parent || !model->GetComponent<QueueElement>()) {
        return false;
    }
    if (ShownRows() >= m_MaxElements) {
        PushCraftingMessage("<color=#FF0000>The crafting queue is full</color>");
        return false;
    }
    // Checked against the stock at the time of the request; nothing is taken in this method.
    if (!PlayerHasIngredients(*inventory, craftData->Result->Recipe(), craftData->Amount)) {
        PushCraftingMessage("<color=#FF0000>Not enough ingredients for " + craftData->Result->DisplayName() +
                            "</color>");
        return false;
    }
    GameObject& row = Engine::Current().Instantiate(*model, &parent->transform());
    row.transform().SetAsFirstSibling();
    // The template was hidden in Start, so its copy has to be switched on.
    row.SetActive(true);
    QueueElement& element = *row.GetComponent<QueueElement>();
    element.Initialize(craftData, m_Inventory);
    // Hooked for every row, since a waiting one can be cancelled too. Complete is hooked only in
    // Activate.
    element.Cancel.AddListener(Bind<&CraftingQueue::OnElementCancel>(this));
    // Whether an entry is crafting is the active entry's, not the count of rows: a row that has just completed
    // may still be listed until the end of its frame.
    if (!m_Runtime.active) {
        Activate(element);
    } else {
        // Newest at the front: with A crafting, requests B and then C give [C, B], and StartNext
        // takes B.
        m_Runtime.queue.insert(m_Runtime.queue.begin(), Ref<QueueElement>(&element));
    }
    return true;
}

// The active reference and the listener are set before StartCrafting, so a Complete sent during
// that call would already be handled.
void CraftingQueue::Activate(QueueElement& element) {
    m_Runtime.active = Ref<QueueElement>(&element);
    element.Complete.AddListener(Bind<&CraftingQueue::OnElementComplete>(this));
    element.StartCrafting();
}

// Clears the active entry first, so with nothing waiting the next request starts at once. Waiting
// references whose row no longer exists are dropped on the way.
void CraftingQueue::StartNext() {
    m_Runtime.active = {};
    while (!m_Runtime.queue.empty()) {
        Ref<QueueElement> next = m_Runtime.queue.back();
        m_Runtime.queue.pop_back();
        if (QueueElement* element = next.get()) {
            Activate(*element);
            return;
        }
    }
}

void CraftingQueue::OnElementComplete() {
    AnalyticManager::ItemCrafted();
    StartNext();
}

// The active row is not in the vector, so for it the erase does nothing and the next row starts.
// Cancelling a waiting row leaves the active one running.
void CraftingQueue::OnElementCancel(const Ref<QueueElement>& element) {
    std::erase(m_Runtime.queue, element);
    if (m_Runtime.active == element) {
        StartNext();
    }
}

} // namespace kindling
