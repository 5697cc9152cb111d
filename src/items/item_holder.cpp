/*
 * Holds one item per holder and reports changes to it through Updated. Count and property changes
 * come back through two listeners on the item, so a replacement of m_CurrentItem runs
 * StopListening, then the assignment, then Listen; the first needs the old pointer. The collection
 * operations build on this: AddItem spreads units over a list, PourItems repeats that per source,
 * and the test variants run the same code on copies.
 */
#include "items/item_holder.h"

#include "items/item_database.h"
#include "items/slot.h"
#include "platform/engine/log.h"

#include <algorithm>

namespace kindling {

// The item is shared and may outlive the holder, so its bindings to this object have to go first.
ItemHolder::~ItemHolder() {
    StopListening();
}

// Removes this holder's bindings before adding them, so a repeated call for the same item does not
// leave it listening twice.
void ItemHolder::Listen() {
    if (m_CurrentItem) {
        StopListening();
        m_CurrentItem->StackChanged.AddListener(Bind<&ItemHolder::OnStackChanged>(this));
        m_CurrentItem->PropertyChanged.AddListener(Bind<&ItemHolder::OnPropertyChanged>(this));
    }
}

void ItemHolder::StopListening() {
    if (m_CurrentItem) {
        m_CurrentItem->StackChanged.RemoveListener(Bind<&ItemHolder::OnStackChanged>(this));
        m_CurrentItem->PropertyChanged.RemoveListener(Bind<&ItemHolder::OnPropertyChanged>(this));
    }
}

void ItemHolder::SendUpdated() {
    // A holder outside a shared_ptr (never made so by the game) still works; its message then carries none.
    Updated.Send(weak_from_this().lock());
}

// Binding is tried before the old content is let go, but a refused item still displaces it: the
// holder ends empty, and Updated is sent either way.
bool ItemHolder::SetItem(std::shared_ptr<SavableItem> item) {
    bool taken = true;
    if (item) {
        const auto database = LiveItemDatabase();
        if (!item->OnLoad(database.get())) {
            Log::Warning("[ItemHolder] - \"" + item->Name() +
                         "\" is not an item of the catalogue; it is dropped and the holder stays empty.");
            item.reset();
            taken = false;
        }
    }
    StopListening();
    m_CurrentItem = std::move(item);
    Listen();
    SendUpdated();
    return taken;
}

void ItemHolder::OnStackChanged() {
    // Keep the holder alive through listeners that drop the last reference to it.
    const auto self = weak_from_this().lock();
    // SetItem sends Updated itself and another follows below, so listeners must cope with hearing
    // twice that the holder ran empty.
    if (m_CurrentItem && m_CurrentItem->CurrentInStack() == 0) {
        SetItem(nullptr);
    }
    SendUpdated();
}

void ItemHolder::OnPropertyChanged(const std::shared_ptr<ItemProperty::Value>&) {
    SendUpdated();
}

bool ItemHolder::TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount, int& added,
                            const PropertyList* customPropertyValues) {
    added = 0;
    if (!itemData || amount <= 0) {
        return false;
    }
    if (m_CurrentItem && m_CurrentItem->Id() != itemData->m_Id) {
        return false;
    }
    // The fresh item is lowered to 0 before Listen, because OnStackChanged would take a count of 0
    // as used up and empty the holder again.
    if (!m_CurrentItem) {
        StopListening();
        m_CurrentItem = MakeItem(itemData, 1, customPropertyValues);
        m_CurrentItem->SetCurrentInStack(0);
        Listen();
    }
    const auto self = weak_from_this().lock();
    const int held = m_CurrentItem->CurrentInStack();
    const int stack = std::max(itemData->m_StackSize, 1);
    // Comparing with the free room, not with a sum, keeps a huge amount from overflowing. With a
    // stack size of 10, 7 held and 5 asked for, 5 > 3 gives next = 10 and added = 3.
    const int next = amount > stack - held ? stack : held + amount;
    std::shared_ptr<SavableItem> item = m_CurrentItem;
    item->SetCurrentInStack(next);
    added = std::max(next - held, 0);
    SendUpdated();
    return added > 0;
}

void ItemHolder::TestAdd(const std::shared_ptr<ItemData>& itemData, int amount, int& added) const {
    added = 0;
    if (!itemData || amount <= 0 || (m_CurrentItem && m_CurrentItem->Id() != itemData->m_Id)) {
        return;
    }
    const int held = m_CurrentItem ? m_CurrentItem->CurrentInStack() : 0;
    const int stack = std::max(itemData->m_StackSize, 1);
    added = std::max(std::min(amount, stack - held), 0);
}

void ItemHolder::RemoveFromStack(int amount, int& removed) {
    removed = 0;
    if (!m_CurrentItem || amount <= 0) {
        return;
    }
    const int held = m_CurrentItem->CurrentInStack();
    if (amount < held) {
        const auto self = weak_from_this().lock();
        const int next = std::max(held - amount, 0);
        m_CurrentItem->SetCurrentInStack(next);
        removed = held - next;
        SendUpdated();
        return;
    }
    // Asking for the whole count or more empties the holder and reports what was there: 8 asked of
    // 5 gives removed = 5.
    removed = held;
    SetItem(nullptr);
}

// Does not clear the holder itself: at 0 it relies on the item's StackChanged reaching
// OnStackChanged. A negative amount counts as 0.
void ItemHolder::RemoveFromStack(int amount) {
    if (!m_CurrentItem) {
        return;
    }
    const auto self = weak_from_this().lock();
    std::shared_ptr<SavableItem> item = m_CurrentItem;
    item->SetCurrentInStack(std::max(item->CurrentInStack() - std::max(amount, 0), 0));
    SendUpdated();
}

std::shared_ptr<ItemHolder> ItemHolder::GetCopy() const {
    auto copy = std::make_shared<ItemHolder>();
    if (m_CurrentItem) {
        copy->m_CurrentItem = m_CurrentItem->GetCopy();
        copy->Listen();
    }
    return copy;
}

void CollectionUtils::AddItem(const HolderList& itemHolders, const std::shared_ptr<ItemData>& itemData, int amount,
                              int& added, const ItemData::PropertyList* customPropertyValues) {
    added = 0;
    if (!itemData || amount <= 0) {
        return;
    }
    // With a stack size of 10, holders of nothing and 8, and 5 units to add, this pass puts 2 on
    // the 8 and the next pass puts the other 3 in the empty holder.
    if (itemData->m_StackSize > 1) {
        for (const auto& holder : itemHolders) {
            if (!holder->HasItem() || holder->CurrentItem()->Name() != itemData->m_Name) {
                continue;
            }
            int went = 0;
            holder->TryAddItem(itemData, amount, went, customPropertyValues);
            added += went;
            if (went >= amount) {
                return;
            }
            amount -= went;
        }
    }
    for (const auto& holder : itemHolders) {
        int went = 0;
        holder->TryAddItem(itemData, amount, went, customPropertyValues);
        added += went;
        if (went >= amount) {
            return;
        }
        amount -= went;
    }
}

int CollectionUtils::TestAddItem(const HolderList& itemHolders, const std::shared_ptr<ItemData>& itemData, int amount) {
    HolderList copies;
    copies.reserve(itemHolders.size());
    for (const auto& holder : itemHolders) {
        copies.push_back(holder->GetCopy());
    }
    int added = 0;
    AddItem(copies, itemData, amount, added);
    return added;
}

bool CollectionUtils::PourItems(const HolderList& target, const HolderList& addedItems) {
    for (const auto& source : addedItems) {
        if (!source->HasItem()) {
            continue;
        }
        const std::shared_ptr<SavableItem> item = source->CurrentItem();
        const int count = item->CurrentInStack();
        int went = 0;
        AddItem(target, item->ItemData(), count, went);
        if (went >= count) {
            source->SetItem(nullptr);
            continue;
        }
        // If 4 of 6 units went in, the source keeps 2. Sources poured earlier stay poured; nothing
        // is rolled back.
        source->RemoveFromStack(went);
        return false;
    }
    return true;
}

// Both lists are copied because PourItems changes both, and pouring in sequence counts the room
// that earlier items use up.
bool CollectionUtils::IsAddedItemsFit(const HolderList& target, const HolderList& addedItems) {
    HolderList targetCopies;
    HolderList addedCopies;
    for (const auto& holder : target) {
        targetCopies.push_back(holder->GetCopy());
    }
    for (const auto& holder : addedItems) {
        addedCopies.push_back(holder->GetCopy());
    }
    return PourItems(targetCopies, addedCopies);
}

bool CollectionUtils::SwapItem(ItemHolder& a, ItemHolder& b) {
    // Both items are fetched before either SetItem, since the first call overwrites what a holds.
    std::shared_ptr<SavableItem> first = a.CurrentItem();
    std::shared_ptr<SavableItem> second = b.CurrentItem();
    a.SetItem(second);
    b.SetItem(first);
    return true;
}

bool CollectionUtils::SwapItem(Slot& slotA, Slot& slotB) {
    if (slotA.ItemHolder() && slotB.ItemHolder()) {
        SwapItem(*slotA.ItemHolder(), *slotB.ItemHolder());
    }
    return true;
}

} // namespace kindling
