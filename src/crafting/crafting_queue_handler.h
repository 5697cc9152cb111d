#pragma once

#include "events/message.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <memory>
#include <vector>

namespace kindling {

class CraftingHolder;
class CraftingProcessor;
class ItemData;

/// One row of the crafting menu's queue: the order's icon, its time text and progress.
class CraftingQueueElement : public Component {
public:
    /// The icon of a row whose item the database does not know (a restored order).
    static constexpr const char* kUnknownItemIcon = "Unknown Item";

    Message<Ref<CraftingQueueElement>> Cancelled;
    Ref<Image> m_Icon;
    Ref<Text> m_RemainedTime;
    Ref<Image> m_ProgressBar;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Icon", &CraftingQueueElement::m_Icon)
            .Field("m_RemainedTime", &CraftingQueueElement::m_RemainedTime)
            .Field("m_ProgressBar", &CraftingQueueElement::m_ProgressBar);
    }

    const std::shared_ptr<ItemData>& Result() const { return m_Runtime.result; }

    void Set(const CraftingHolder& theCraftedData);
    /// Bound to the row's cancel button.
    void CancelCrafting();

private:
    struct Runtime {
        std::shared_ptr<ItemData> result;
    } m_Runtime;
};

/// The crafting menu's queue panel: always MAX_CRAFT_QUEUE rows, those of the shown processor's orders visible.
class CraftingQueueHandler : public Component {
public:
    using Rows = std::vector<Ref<CraftingQueueElement>>;

    Message<Rows> CraftingQueueInstantiated;
    Ref<GameObject> m_QueueElementTemplate;
    Ref<GameObject> m_QueueParent;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_QueueElementTemplate", &CraftingQueueHandler::m_QueueElementTemplate)
            .Field("m_QueueParent", &CraftingQueueHandler::m_QueueParent);
    }

    /// Makes the rows (once) and sends CraftingQueueInstantiated.
    void Start() override;
    /// The rows, made first when they are not yet.
    const Rows& AllCraftingQueue();
    void RefreshQueue(const CraftingProcessor& craftingProcessor);

private:
    void MakeRows();

    struct Runtime {
        Rows rows;
        bool made = false;
    } m_Runtime;
};

} // namespace kindling
