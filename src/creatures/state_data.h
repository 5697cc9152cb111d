#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kindling {

/// A world state, a goal's target state or an action's preconditions and effects: keys with boolean values, in the
/// order they were added (the planner walks them in that order).
class StateData {
public:
    using Entry = std::pair<std::string, bool>;

    StateData() = default;
    StateData(std::initializer_list<Entry> entries);

    /// Adds a new key; false (and nothing changes) when the key exists.
    bool Add(std::string_view key, bool value);
    /// Sets `key` in `state`, adding it when missing.
    static void OverrideValue(std::string_view key, bool value, StateData& state);
    /// Sets every entry of `overrider` in `state`.
    static void OverrideValues(const StateData& overrider, StateData& state);
    void Clear() { m_Entries.clear(); }

    /// The value of `key`, or nullptr when it is missing.
    const bool* Find(std::string_view key) const;
    const std::vector<Entry>& Entries() const { return m_Entries; }
    bool empty() const { return m_Entries.empty(); }
    size_t size() const { return m_Entries.size(); }
    bool operator==(const StateData&) const = default;

private:
    std::vector<Entry> m_Entries;
};

} // namespace kindling
