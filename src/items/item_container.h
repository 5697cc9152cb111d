#pragma once

#include "events/message.h"
#include "items/item_holder.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class LootObject;
class Slot;

/// The interface view of one collection: a named set of slots bound one to one to the holders of a loot object.
class ItemContainer : public Component {
public:
    using SlotEvent = Message<PointerEventData, Ref<Slot>>;
    using DragEvent = Message<PointerEventData, Ref<Slot>, Ref<ItemContainer>>;

    Message<Ref<Slot>> Slot_Refreshed;
    SlotEvent Slot_PointerDown;
    SlotEvent Slot_PointerUp;
    SlotEvent Slot_Select;
    DragEvent Slot_BeginDrag;
    DragEvent Slot_Drag;
    DragEvent Slot_EndDrag;

    // ---- designer fields ----
    std::string _Name;
    Ref<GameObject> m_Window;
    Ref<GameObject> m_SlotTemplate;
    Ref<GameObject> m_SlotsParent;
    int m_PreviewSize = 0;
    std::vector<std::string> m_RequiredCategories;
    std::vector<std::string> m_RequiredProperties;
    /// Lays the active slots out in rows of this many (0: slots stay where the template puts them), each
    /// `m_SlotSpacing` from the last, rows going down.
    int m_Columns = 0;
    Vector2 m_SlotSpacing{70.0f, 70.0f};

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("_Name", &ItemContainer::_Name)
            .Field("m_Window", &ItemContainer::m_Window)
            .Field("m_SlotTemplate", &ItemContainer::m_SlotTemplate)
            .Field("m_SlotsParent", &ItemContainer::m_SlotsParent)
            .Field("m_PreviewSize", &ItemContainer::m_PreviewSize)
            .Field("m_RequiredCategories", &ItemContainer::m_RequiredCategories)
            .Field("m_RequiredProperties", &ItemContainer::m_RequiredProperties)
            .Field("m_Columns", &ItemContainer::m_Columns)
            .Field("m_SlotSpacing", &ItemContainer::m_SlotSpacing);
    }

    const std::string& Name() const { return _Name; }
    /// The active slots, in order.
    const std::vector<Ref<Slot>>& Slots() const { return m_Runtime.slots; }
    /// Set up, and its window (if any) shown.
    bool IsOpen() const;
    LootObject* CurrentLootObject() const { return m_Runtime.lootObject.get(); }

    /// Binds the view to a loot object: one active slot a holder, more made from the template as needed, the rest
    /// deactivated and unlinked.
    void Setup(LootObject* lootObject);

    bool TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount, int& added);
    bool TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount);
    bool TryAddItem(const std::shared_ptr<SavableItem>& item);
    /// Empties the first slot whose holder holds that very instance.
    bool TryRemoveItem(const std::shared_ptr<SavableItem>& item);
    void RemoveItems(std::string_view itemName, int amount);
    int GetItemCount(std::string_view itemName);
    bool HasItem(const std::shared_ptr<SavableItem>& item);

    /// Lets go of a loot object that was destroyed while shown.
    void Update() override;

private:
    void UnlinkAll();

    struct Runtime {
        bool setUp = false;
        bool collected = false;
        bool bound = false;
        Ref<LootObject> lootObject;
        std::vector<Ref<Slot>> slots;
        std::vector<Ref<Slot>> allSlots;
    } m_Runtime;
};

} // namespace kindling
