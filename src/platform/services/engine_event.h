#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kindling {

/// An ordered list of callbacks, the engine's form of a designer event (a button's click, the sky's hour).
/// Callbacks run in the order they were added. One may add or remove callbacks while the list runs: a removed one
/// that has not run yet is skipped, an added one first runs on the next Invoke.
template <typename... Args>
class EngineEvent {
public:
    using Callback = std::function<void(Args...)>;

    /// Adds a callback; the returned id removes it again.
    int Add(Callback callback) {
        const int id = m_NextId++;
        m_Entries.push_back({id, std::move(callback)});
        return id;
    }
    /// False when no callback has the id (never added, or removed already).
    bool Remove(int id) {
        bool removed = false;
        for (Entry& entry : m_Entries) {
            if (id != 0 && entry.id == id) {
                entry.id = 0;
                m_HasHoles = true;
                removed = true;
            }
        }
        Compact();
        return removed;
    }
    void Clear() {
        for (Entry& entry : m_Entries) {
            entry.id = 0;
        }
        m_HasHoles = !m_Entries.empty();
        Compact();
    }
    int count() const {
        int n = 0;
        for (const Entry& entry : m_Entries) {
            n += entry.id != 0 ? 1 : 0;
        }
        return n;
    }
    bool empty() const { return count() == 0; }

    void Invoke(Args... args) {
        ++m_Depth;
        const size_t size = m_Entries.size();
        for (size_t i = 0; i < size; ++i) {
            if (m_Entries[i].id != 0) {
                // A copy: the callback may remove itself, or add others and so move the list.
                Callback call = m_Entries[i].callback;
                call(args...);
            }
        }
        --m_Depth;
        Compact();
    }

    // The names the game's code calls designer events by.
    int AddListener(Callback callback) { return Add(std::move(callback)); }
    bool RemoveListener(int id) { return Remove(id); }
    void RemoveAllListeners() { Clear(); }

private:
    struct Entry {
        int id;
        Callback callback;
    };

    void Compact() {
        if (m_Depth > 0 || !m_HasHoles) {
            return;
        }
        std::erase_if(m_Entries, [](const Entry& e) { return e.id == 0; });
        m_HasHoles = false;
    }

    std::vector<Entry> m_Entries;
    int m_NextId = 1;
    int m_Depth = 0;
    bool m_HasHoles = false;
};

} // namespace kindling
