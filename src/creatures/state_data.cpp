/*
 * Keeps an ordered key-to-bool list by linear search; a key appears at most once because both ways
 * of inserting look for it first.
 */
#include "creatures/state_data.h"

namespace kindling {

StateData::StateData(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        // A repeated key keeps its first place but takes its last value: a=true, b=true, a=false
        // gives a=false, b=true.
        OverrideValue(entry.first, entry.second, *this);
    }
}

bool StateData::Add(std::string_view key, bool value) {
    if (Find(key)) {
        return false;
    }
    m_Entries.emplace_back(std::string(key), value);
    return true;
}

void StateData::OverrideValue(std::string_view key, bool value, StateData& state) {
    for (Entry& entry : state.m_Entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    state.m_Entries.emplace_back(std::string(key), value);
}

void StateData::OverrideValues(const StateData& overrider, StateData& state) {
    for (const Entry& entry : overrider.m_Entries) {
        OverrideValue(entry.first, entry.second, state);
    }
}

const bool* StateData::Find(std::string_view key) const {
    for (const Entry& entry : m_Entries) {
        if (entry.first == key) {
            // Points into the vector, so adding a key later can leave it dangling.
            return &entry.second;
        }
    }
    return nullptr;
}

} // namespace kindling
