#pragma once

#include "events/message.h"
#include "items/item_holder.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class Image;
class Text;
class ItemContainer;

/// One interface slot: shows the holder it is linked to (icon, stack count, condition bar) and passes the pointer
/// events that reach it to its container view.
class Slot : public Component,
             public IPointerDownHandler,
             public IPointerUpHandler,
             public IBeginDragHandler,
             public IDragHandler,
             public IEndDragHandler {
public:
    // ---- designer fields: the elements the slot draws into ----
    Ref<Image> m_Icon;
    Ref<Text> m_StackText;
    /// A filled image showing the item's condition ("Durability" ratio); hidden for items without it.
    Ref<Image> m_DurabilityBar;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Icon", &Slot::m_Icon)
            .Field("m_StackText", &Slot::m_StackText)
            .Field("m_DurabilityBar", &Slot::m_DurabilityBar);
    }

    /// Sent when the slot redraws after a change of its holder.
    Message<Ref<Slot>> Refreshed;

    const std::shared_ptr<kindling::ItemHolder>& ItemHolder() const { return m_Runtime.holder; }
    ItemContainer* Parent() const { return m_Runtime.parent.get(); }
    const std::vector<std::string>& RequiredCategories() const { return m_Runtime.requiredCategories; }
    const std::vector<std::string>& RequiredProperties() const { return m_Runtime.requiredProperties; }
    void SetFilter(std::vector<std::string> categories, std::vector<std::string> properties);

    bool HasItem() const { return m_Runtime.holder && m_Runtime.holder->HasItem(); }
    std::shared_ptr<SavableItem> CurrentItem() const;

    /// Links the slot to a holder of its view (null unlinks it) and redraws.
    void Link(ItemContainer* parent, std::shared_ptr<kindling::ItemHolder> holder);
    /// Every property of RequiredProperties, and a category among RequiredCategories when there are any.
    bool AllowsItem(const std::shared_ptr<SavableItem>& item) const;
    /// Redraws from the holder and sends Refreshed.
    void Refresh();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnDestroy() override;

private:
    void OnHolderUpdated(const std::shared_ptr<kindling::ItemHolder>& holder);

    struct Runtime {
        std::shared_ptr<kindling::ItemHolder> holder;
        Ref<ItemContainer> parent;
        std::vector<std::string> requiredCategories;
        std::vector<std::string> requiredProperties;
    } m_Runtime;
};

} // namespace kindling
