/*
 * Keeps one interface slot in step with its item holder and hands pointer events to the parent
 * container's messages. Link swaps the holder and moves the listener on its Updated message. From
 * then on each update leads through OnHolderUpdated to Refresh, which redraws the elements that
 * are set and then notifies the slot's own listeners before the container's. The pointer handlers
 * do nothing without a parent.
 */
#include "items/slot.h"

#include "items/item_container.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "rules/static_values.h"

#include <algorithm>

namespace kindling {

std::shared_ptr<SavableItem> Slot::CurrentItem() const {
    return HasItem() ? m_Runtime.holder->CurrentItem() : nullptr;
}

void Slot::SetFilter(std::vector<std::string> categories, std::vector<std::string> properties) {
    m_Runtime.requiredCategories = std::move(categories);
    m_Runtime.requiredProperties = std::move(properties);
}

void Slot::Link(ItemContainer* parent, std::shared_ptr<kindling::ItemHolder> holder) {
    m_Runtime.parent = Ref<ItemContainer>(parent);
    // The listener moves only when the holder differs, so linking the same holder again does not
    // subscribe twice. The old holder loses its listener first, or its updates would go on
    // redrawing a slot that no longer shows it.
    if (m_Runtime.holder != holder) {
        if (m_Runtime.holder) {
            m_Runtime.holder->Updated.RemoveListener(Bind<&Slot::OnHolderUpdated>(this));
        }
        m_Runtime.holder = std::move(holder);
        if (m_Runtime.holder) {
            m_Runtime.holder->Updated.AddListener(Bind<&Slot::OnHolderUpdated>(this));
        }
    }
    Refresh();
}

// The holder is shared and can outlive the slot, so a listener left on it would call into a
// destroyed object.
void Slot::OnDestroy() {
    if (m_Runtime.holder) {
        m_Runtime.holder->Updated.RemoveListener(Bind<&Slot::OnHolderUpdated>(this));
        m_Runtime.holder.reset();
    }
}

bool Slot::AllowsItem(const std::shared_ptr<SavableItem>& item) const {
    if (!item || !item->ItemData()) {
        return false;
    }
    // One missing property is enough to refuse the item, whatever its category. With the property
    // Durability and the categories Tool and Gun required, a Gun without Durability is refused.
    for (const std::string& property : m_Runtime.requiredProperties) {
        if (!item->HasProperty(property)) {
            return false;
        }
    }
    if (m_Runtime.requiredCategories.empty()) {
        return true;
    }
    return std::find(m_Runtime.requiredCategories.begin(), m_Runtime.requiredCategories.end(),
                     item->ItemData()->m_Category) != m_Runtime.requiredCategories.end();
}

void Slot::OnHolderUpdated(const std::shared_ptr<kindling::ItemHolder>&) {
    Refresh();
}

void Slot::Refresh() {
    const std::shared_ptr<SavableItem> item = CurrentItem();
    if (Image* icon = m_Icon.get()) {
        icon->SetSprite(item ? item->ItemData()->m_Icon : std::string());
        icon->SetEnabled(item != nullptr);
    }
    if (Text* stack = m_StackText.get()) {
        // A single unit shows no number: a count of 1 clears the text, a count of 2 shows "2".
        stack->SetText(item && item->CurrentInStack() > 1 ? std::to_string(item->CurrentInStack()) : std::string());
    }
    if (Image* bar = m_DurabilityBar.get()) {
        std::shared_ptr<ItemProperty::Value> durability;
        const bool shown = item && item->FindPropertyValue(StaticValues::Strings::DURABILITY_PROPERTY, durability);
        bar->SetEnabled(shown);
        bar->SetFillAmount(shown ? durability->Float().Ratio() : 0.0f);
    }
    // Sent after the elements are updated, so listeners find the slot already redrawn.
    Refreshed.Send(Ref<Slot>(this));
    if (ItemContainer* parent = m_Runtime.parent.get()) {
        parent->Slot_Refreshed.Send(Ref<Slot>(this));
    }
}

void Slot::OnPointerDown(PointerEventData& data) {
    if (ItemContainer* parent = m_Runtime.parent.get()) {
        parent->Slot_PointerDown.Send(data, Ref<Slot>(this));
    }
}

void Slot::OnPointerUp(PointerEventData& data) {
    if (ItemContainer* parent = m_Runtime.parent.get()) {
        parent->Slot_PointerUp.Send(data, Ref<Slot>(this));
    }
}

void Slot::OnBeginDrag(PointerEventData& data) {
    if (ItemContainer* parent = m_Runtime.parent.get()) {
        parent->Slot_BeginDrag.Send(data, Ref<Slot>(this), Ref<ItemContainer>(parent));
    }
}

void Slot::OnDrag(PointerEventData& data) {
    if (ItemContainer* parent = m_Runtime.parent.get()) {
        parent->Slot_Drag.Send(data, Ref<Slot>(this), Ref<ItemContainer>(parent));
    }
}

void Slot::OnEndDrag(PointerEventData& data) {
    if (ItemContainer* parent = m_Runtime.parent.get()) {
        parent->Slot_EndDrag.Send(data, Ref<Slot>(this), Ref<ItemContainer>(parent));
    }
}

} // namespace kindling
