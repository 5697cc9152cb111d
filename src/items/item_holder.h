#pragma once

#include "events/message.h"
#include "items/savable_item.h"

#include <memory>

namespace kindling {

/// One slot of a collection: at most one item instance. Held by std::shared_ptr; Updated carries the holder.
///
/// While it holds an item it listens to the item's StackChanged and PropertyChanged, and stops when the item leaves
/// or the holder is destroyed.
class ItemHolder : public std::enable_shared_from_this<ItemHolder> {
public:
    using PropertyList = ItemData::PropertyList;

    ItemHolder() = default;
    ItemHolder(const ItemHolder&) = delete;
    ItemHolder& operator=(const ItemHolder&) = delete;
    ~ItemHolder();

    /// After every change of the content, of the item's count or of one of its property values.
    Message<std::shared_ptr<ItemHolder>> Updated;

    const std::shared_ptr<SavableItem>& CurrentItem() const { return m_CurrentItem; }
    bool HasItem() const { return m_CurrentItem != nullptr; }

    /// Replaces the content, binding a new item to the live database first; null empties the holder. An item that
    /// cannot be bound (its definition is not in the catalogue) is refused with a warning and the holder is left
    /// empty. True when the item was taken (always for null).
    bool SetItem(std::shared_ptr<SavableItem> item);

    /// Adds up to `amount` units of `itemData` (custom values matter only when the holder was empty). A request of
    /// 0 or fewer units adds and creates nothing. True when at least one unit went in.
    bool TryAddItem(const std::shared_ptr<ItemData>& itemData, int amount, int& added,
                    const PropertyList* customPropertyValues = nullptr);
    /// What TryAddItem would add now; nothing changes.
    void TestAdd(const std::shared_ptr<ItemData>& itemData, int amount, int& added) const;

    void RemoveFromStack(int amount, int& removed);
    /// Lowers the count by `amount`, not below 0 (an item at 0 leaves); nothing on an empty holder.
    void RemoveFromStack(int amount);

    /// A new holder with GetCopy() of the item (same definition and count, default values), or empty.
    std::shared_ptr<ItemHolder> GetCopy() const;

private:
    void Listen();
    void StopListening();
    void OnStackChanged();
    void OnPropertyChanged(const std::shared_ptr<ItemProperty::Value>& value);
    void SendUpdated();

    std::shared_ptr<SavableItem> m_CurrentItem;
};

using HolderList = std::vector<std::shared_ptr<ItemHolder>>;

class Slot;

/// The stateless collection operations.
struct CollectionUtils {
    /// Tops up existing stacks of the same name from the front (stack size above 1 only), then fills holders in order.
    static void AddItem(const HolderList& itemHolders, const std::shared_ptr<ItemData>& itemData, int amount,
                        int& added, const ItemData::PropertyList* customPropertyValues = nullptr);
    /// Adds every held item of `addedItems` to `target`, emptying each source that went in whole; stops at the first
    /// that did not, which keeps the units left over. True when everything went in.
    static bool PourItems(const HolderList& target, const HolderList& addedItems);
    /// Whether PourItems would succeed; works on copies, so nothing changes.
    static bool IsAddedItemsFit(const HolderList& target, const HolderList& addedItems);
    /// How many units of `itemData` the holders would take now; nothing changes.
    static int TestAddItem(const HolderList& itemHolders, const std::shared_ptr<ItemData>& itemData, int amount);
    /// The two holders exchange their items. Always true.
    static bool SwapItem(ItemHolder& a, ItemHolder& b);
    static bool SwapItem(Slot& slotA, Slot& slotB);
};

} // namespace kindling
