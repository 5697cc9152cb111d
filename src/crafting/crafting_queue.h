#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <memory>
#include <vector>

namespace kindling {

class CraftData;
class ItemContainer;
class QueueElement;

/// The quick-craft queue: the tryer of the inventory's CraftItem. Each accepted request becomes a row copied from
/// the template at the top of the list; one row crafts at a time and the others wait, the oldest starting next.
class CraftingQueue : public Component {
public:
    Ref<ItemContainer> m_Inventory;
    Ref<GameObject> m_QueueElementTemplate;
    Ref<GameObject> m_QueueParent;
    int m_MaxElements = 8;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Inventory", &CraftingQueue::m_Inventory)
            .Field("m_QueueElementTemplate", &CraftingQueue::m_QueueElementTemplate)
            .Field("m_QueueParent", &CraftingQueue::m_QueueParent)
            .Field("m_MaxElements", &CraftingQueue::m_MaxElements);
    }

    /// Hides the template and becomes the tryer of CraftItem.
    void Start() override;

    /// Refused when m_MaxElements rows are shown, the request is empty or the player lacks an ingredient.
    bool Try_CraftItem(const std::shared_ptr<CraftData>& craftData);

    /// The waiting entries, newest first.
    const std::vector<Ref<QueueElement>>& Waiting() const { return m_Runtime.queue; }
    QueueElement* ActiveElement() const { return m_Runtime.active.get(); }

private:
    int ShownRows() const;
    void OnElementComplete();
    void OnElementCancel(const Ref<QueueElement>& element);
    void StartNext();
    void Activate(QueueElement& element);

    struct Runtime {
        std::vector<Ref<QueueElement>> queue;
        Ref<QueueElement> active;
    } m_Runtime;
};

} // namespace kindling
