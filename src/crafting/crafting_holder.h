#pragma once

#include <algorithm>
#include <memory>
#include <string>

namespace kindling {

class ItemData;

/// One crafting order at a processor: which item, how many units still to make (the one in progress included)
/// and the whole seconds left on the unit in progress. Exactly what a save keeps per order.
class CraftingHolder {
public:
    CraftingHolder() = default;
    CraftingHolder(std::string itemName, int amount, int timeLeft)
        : ItemName(std::move(itemName)), Amount(amount), m_TimeLeft(timeLeft) {}

    std::string ItemName;
    int Amount = 0;
    int m_TimeLeft = 0;

    /// Never below 0, whatever was stored.
    int TimeLeft() const { return std::max(m_TimeLeft, 0); }
    /// Stores the value unchanged.
    void SetTimeLeft(int value) { m_TimeLeft = value; }
    /// The definition of ItemName in the scene's item database, or null.
    std::shared_ptr<ItemData> Result() const;
};

/// A quick-craft request: what to make and how many.
class CraftData {
public:
    CraftData() = default;
    CraftData(std::shared_ptr<ItemData> result, int amount) : Result(std::move(result)), Amount(amount) {}

    std::shared_ptr<ItemData> Result;
    int Amount = 0;
};

} // namespace kindling
