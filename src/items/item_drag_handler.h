#pragma once

#include "events/message.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/input/key_code.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"

#include <memory>

namespace kindling {

class Image;
class ItemContainer;
class SavableItem;
class Slot;

/// Drags items between the slots of every item view, splits stacks with the split key, moves items with a
/// shift-click (the quick move) and drops items released outside every slot into the world. Whatever finds no place
/// goes back where it came from.
class ItemDragHandler : public Component {
public:
    /// The icon that follows the pointer while dragging; hidden otherwise.
    Ref<Image> m_DraggedIcon;
    float m_DraggedIconScale = 0.85f;
    float m_DraggedIconAlpha = 0.75f;
    KeyCode m_SplitKey = KeyCode::LeftShift;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_DraggedIcon", &ItemDragHandler::m_DraggedIcon)
            .Field("m_DraggedIconScale", &ItemDragHandler::m_DraggedIconScale)
            .Field("m_DraggedIconAlpha", &ItemDragHandler::m_DraggedIconAlpha)
            .Field("m_SplitKey", &ItemDragHandler::m_SplitKey);
    }

    /// Raised when an item is released outside every slot, before it is dropped.
    Message<std::shared_ptr<SavableItem>> PlayerDroppedItem;

    void Start() override;
    void OnDestroy() override;

    bool IsDragging() const { return m_Runtime.dragged != nullptr; }
    const std::shared_ptr<SavableItem>& DraggedItem() const { return m_Runtime.dragged; }

    /// The quick move of a slot's item into the other collection; true when it moved something.
    bool QuickMove(Slot& slot);

    void OnPointerDown(const PointerEventData& data, const Ref<Slot>& slot);
    void OnBeginDrag(const PointerEventData& data, const Ref<Slot>& slot, const Ref<ItemContainer>& container);
    void OnDrag(const PointerEventData& data, const Ref<Slot>& slot, const Ref<ItemContainer>& container);
    void OnEndDrag(const PointerEventData& data, const Ref<Slot>& slot, const Ref<ItemContainer>& container);
    /// Ends the drag over `target` (none: outside every slot).
    void EndDragOver(Slot* target);

private:
    void PutBack();
    void ReturnToOrigin(const std::shared_ptr<SavableItem>& item);
    void Clear();

    struct Runtime {
        std::shared_ptr<SavableItem> dragged;
        Ref<Slot> origin;
        std::vector<Ref<ItemContainer>> views;
    } m_Runtime;
};

} // namespace kindling
