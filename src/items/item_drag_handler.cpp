/*
 * Moves items between slots by dragging or by a shift-click. Start subscribes to the slot events
 * of the inventory's views; OnBeginDrag then takes units out of a slot into m_Runtime.dragged,
 * OnDrag moves the icon, and EndDragOver decides where the units go and calls Clear. During a drag
 * those units are no longer in the origin slot, so they must be placed or dropped before Clear
 * lets go of them. A shift-click goes through QuickMove and does not use the drag state.
 */
#include "items/item_drag_handler.h"

#include "items/inventory_controller.h"
#include "items/item_container.h"
#include "items/slot.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/input/input_layer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace kindling {

void ItemDragHandler::Start() {
    if (Image* icon = m_DraggedIcon.get()) {
        icon->gameObject().SetActive(false);
    }
    // The views are taken once, here, so the InventoryController must already exist with its
    // collections; otherwise nothing is subscribed.
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return;
    }
    for (const Ref<ItemContainer>& view : inventory->AllCollections()) {
        if (ItemContainer* v = view.get()) {
            v->Slot_PointerDown.AddListener(Bind<&ItemDragHandler::OnPointerDown>(this));
            v->Slot_BeginDrag.AddListener(Bind<&ItemDragHandler::OnBeginDrag>(this));
            v->Slot_Drag.AddListener(Bind<&ItemDragHandler::OnDrag>(this));
            v->Slot_EndDrag.AddListener(Bind<&ItemDragHandler::OnEndDrag>(this));
            // Remembered so that OnDestroy unsubscribes from the same views without needing the
            // InventoryController.
            m_Runtime.views.push_back(view);
        }
    }
}

// The Bind pairs must match those in Start, since a listener left behind would still refer to this
// handler after its destruction. Views that are already gone are skipped.
void ItemDragHandler::OnDestroy() {
    for (const Ref<ItemContainer>& view : m_Runtime.views) {
        if (ItemContainer* v = view.get()) {
            v->Slot_PointerDown.RemoveListener(Bind<&ItemDragHandler::OnPointerDown>(this));
            v->Slot_BeginDrag.RemoveListener(Bind<&ItemDragHandler::OnBeginDrag>(this));
            v->Slot_Drag.RemoveListener(Bind<&ItemDragHandler::OnDrag>(this));
            v->Slot_EndDrag.RemoveListener(Bind<&ItemDragHandler::OnEndDrag>(this));
        }
    }
}

void ItemDragHandler::OnPointerDown(const PointerEventData&, const Ref<Slot>& slot) {
    if (Slot* s = slot.get(); s && Input::GetKey(KeyCode::LeftShift) && Input::GetKey(KeyCode::Mouse0)) {
        QuickMove(*s);
    }
}

// From "Inventory" the item goes to "Loot" if that is open, else to "Hotbar"; from any other view
// it goes to "Inventory". Returns true even when only part of the stack moved.
bool ItemDragHandler::QuickMove(Slot& slot) {
    InventoryController* inventory = InventoryController::Instance();
    ItemContainer* from = slot.Parent();
    const std::shared_ptr<SavableItem> item = slot.CurrentItem();
    if (!inventory || !from || !item) {
        return false;
    }
    ItemContainer* target = nullptr;
    if (from->Name() == "Inventory") {
        ItemContainer* loot = inventory->GetItems("Loot");
        target = loot && loot->IsOpen() ? loot : inventory->GetItems("Hotbar");
    } else {
        target = inventory->GetItems("Inventory");
    }
    LootObject* collection = target ? target->CurrentLootObject() : nullptr;
    // Two views can show the same collection, and moving an item into the collection it is already
    // in is refused.
    if (!collection || collection == from->CurrentLootObject()) {
        return false;
    }
    // A move that would add nothing leaves the item where it is and drops nothing.
    if (CollectionUtils::TestAddItem(collection->ItemHolders(), item->ItemData(), item->CurrentInStack()) <= 0) {
        return false;
    }
    AddOutcome outcome;
    collection->TryAddItem(item, &outcome);
    if (outcome.added <= 0) {
        return false;
    }
    // Units the target did not take stay in the slot: if 4 of 10 are kept, the stack there is set
    // to 4. With none kept, the slot is emptied.
    if (outcome.kept > 0) {
        item->SetCurrentInStack(outcome.kept);
    } else if (slot.ItemHolder()) {
        slot.ItemHolder()->SetItem(nullptr);
    }
    return true;
}

void ItemDragHandler::OnBeginDrag(const PointerEventData& data, const Ref<Slot>& slot, const Ref<ItemContainer>&) {
    Slot* s = slot.get();
    InventoryController* inventory = InventoryController::Instance();
    if (!s || !s->HasItem() || IsDragging() || !inventory || inventory->IsClosed()) {
        return;
    }
    const std::shared_ptr<SavableItem> item = s->CurrentItem();
    const int count = item->CurrentInStack();
    if (Input::GetKey(m_SplitKey) && count >= 2) {
        // Halving rounds down, so of 7 units 3 are dragged and 4 stay. A single unit cannot be
        // split and is dragged whole. The new stack is made with the property values of the old
        // one.
        const int half = count / 2;
        m_Runtime.dragged = MakeItem(item->ItemData(), half, &item->CurrentPropertyValues());
        item->SetCurrentInStack(count - half);
    } else {
        m_Runtime.dragged = item;
        // The slot is emptied while `item` and m_Runtime.dragged keep the object alive; `item` is
        // still needed for the icon below.
        s->ItemHolder()->SetItem(nullptr);
    }
    m_Runtime.origin = slot;
    if (Image* icon = m_DraggedIcon.get()) {
        icon->gameObject().SetActive(true);
        icon->SetSprite(item->ItemData()->m_Icon);
        Color color = icon->color();
        color.a = m_DraggedIconAlpha;
        icon->SetColor(color);
        icon->transform().SetLocalScale(Vector3::one() * m_DraggedIconScale);
    }
    // Places the icon under the pointer at once instead of waiting for the next drag event. It
    // must follow the assignment of the dragged item, as OnDrag ignores calls outside a drag.
    OnDrag(data, slot, Ref<ItemContainer>());
}

void ItemDragHandler::OnDrag(const PointerEventData& data, const Ref<Slot>&, const Ref<ItemContainer>&) {
    if (Image* icon = m_DraggedIcon.get(); icon && IsDragging()) {
        if (auto* rect = icon->GetComponent<RectTransform>()) {
            rect->SetAnchoredPosition(data.position);
        }
    }
}

void ItemDragHandler::OnEndDrag(const PointerEventData& data, const Ref<Slot>&, const Ref<ItemContainer>&) {
    GameObject* under = data.pointerCurrentRaycast.get();
    // The target is whatever lies under the pointer, not the slot passed in. The parents are
    // searched because the object hit may be a child of the slot. Null means the item was released
    // away from any slot.
    EndDragOver(under ? under->GetComponentInParent<Slot>() : nullptr);
}

// An empty origin gets the item itself back. If the origin holds units again or still, as after a
// split, the item is added to the origin's collection and may land in another slot. If the origin
// is gone, the item is dropped into the world.
void ItemDragHandler::ReturnToOrigin(const std::shared_ptr<SavableItem>& item) {
    Slot* origin = m_Runtime.origin.get();
    if (!item || !origin || !origin->ItemHolder()) {
        if (item) {
            Log::Warning("[ItemDragHandler] - The slot \"" + item->Name() +
                         "\" was dragged from is gone; the item is dropped into the world.");
            if (InventoryController* inventory = InventoryController::Instance()) {
                inventory->Try_DropItem(item);
            }
        }
        return;
    }
    if (!origin->HasItem()) {
        origin->ItemHolder()->SetItem(item);
        return;
    }
    ItemContainer* view = origin->Parent();
    LootObject* collection = view ? view->CurrentLootObject() : nullptr;
    if (collection) {
        collection->TryAddItem(item);
    }
}

// Prefers the origin if it accepts the item, then the world. If the drop fails too, the item goes
// back to the origin in spite of the refusal.
void ItemDragHandler::PutBack() {
    Slot* origin = m_Runtime.origin.get();
    if (origin && origin->AllowsItem(m_Runtime.dragged)) {
        ReturnToOrigin(m_Runtime.dragged);
        return;
    }
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory || !inventory->Try_DropItem(m_Runtime.dragged)) {
        ReturnToOrigin(m_Runtime.dragged);
    }
}

void ItemDragHandler::EndDragOver(Slot* target) {
    if (!IsDragging()) {
        return;
    }
    const std::shared_ptr<SavableItem> dragged = m_Runtime.dragged;
    Slot* origin = m_Runtime.origin.get();
    // Taken before anything is placed. It is true after a split, when the origin kept its share
    // and therefore has no room for a swap.
    const bool originHoldsUnits = origin && origin->HasItem();
    if (!target) {
        // Sent before the drop is tried, so it also goes out when the item then returns to its
        // origin.
        PlayerDroppedItem.Send(dragged);
        InventoryController* inventory = InventoryController::Instance();
        if (!inventory || !inventory->Try_DropItem(dragged)) {
            ReturnToOrigin(dragged);
        }
    } else if (!target->AllowsItem(dragged)) {
        PutBack();
    } else if (!target->ItemHolder()) {
        Log::Error("You tried to drop an item over a Slot which is not linked with any holder.");
        PutBack();
    } else if (!target->HasItem()) {
        target->ItemHolder()->SetItem(dragged);
    } else if (const auto held = target->CurrentItem(); held->Id() == dragged->Id() &&
                                                        dragged->ItemData()->m_StackSize >= 2 &&
                                                        held->CurrentInStack() < dragged->ItemData()->m_StackSize) {
        // Merges into a stack that has room. With a stack size of 20, 15 held and 8 dragged,
        // adding 5 leaves a rest of 3, which returns to the origin. A split half released on its
        // own slot rejoins the rest this way.
        int added = 0;
        target->ItemHolder()->TryAddItem(dragged->ItemData(), dragged->CurrentInStack(), added,
                                         &dragged->CurrentPropertyValues());
        const int rest = dragged->CurrentInStack() - added;
        if (rest > 0) {
            dragged->SetCurrentInStack(rest);
            ReturnToOrigin(dragged);
        }
    } else if (origin && origin->AllowsItem(held)) {
        // Swaps the two items, which needs an empty origin. `held` keeps the target's item alive
        // while both holders are rewritten.
        if (!originHoldsUnits) {
            origin->ItemHolder()->SetItem(held);
            target->ItemHolder()->SetItem(dragged);
        } else {
            ReturnToOrigin(dragged);
        }
    } else {
        PutBack();
    }
    if (Slot* o = m_Runtime.origin.get()) {
        o->Refresh();
    }
    // Has to come last, because ReturnToOrigin and PutBack read the origin and the dragged item
    // from m_Runtime.
    Clear();
}

void ItemDragHandler::Clear() {
    m_Runtime.dragged.reset();
    m_Runtime.origin = Ref<Slot>();
    if (Image* icon = m_DraggedIcon.get()) {
        icon->gameObject().SetActive(false);
    }
}

} // namespace kindling
