#pragma once

#include "platform/engine/object.h"
#include "platform/engine/unowned.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kindling {

/// An ordered list of callbacks, the engine's form of a designer event (a button's click, the sky's hour).
/// Callbacks run in the order they were added. One may add or remove callbacks while the list runs: a removed one
/// that has not run yet is skipped, an added one first runs on the next Invoke. A callback is added with the engine
/// object it belongs to, and stops running once that object is destroyed, or explicitly without one (Unowned).
template <typename... Args>
class EngineEvent {
public:
    using Callback = std::function<void(Args...)>;

    /// Adds a callback of `owner` (usually the component that handles the event); the returned id removes it.
    template <typename F>
    int Add(const Object& owner, F&& callback) {
        return Insert(owner.lifeToken(), Callback(std::forward<F>(callback)));
    }
    /// Adds a callback that belongs to no engine object; see Unowned.
    template <typename F>
    int Add(Unowned<F> callback) {
        return Insert(nullptr, Callback(std::move(callback.functor)));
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
    /// The callbacks that would run (not removed, their owner not destroyed).
    int count() const {
        int n = 0;
        for (const Entry& entry : m_Entries) {
            n += entry.Live() ? 1 : 0;
        }
        return n;
    }
    bool empty() const { return count() == 0; }

    void Invoke(Args... args) {
        ++m_Depth;
        const size_t size = m_Entries.size();
        for (size_t i = 0; i < size; ++i) {
            if (m_Entries[i].Live()) {
                // A copy: the callback may remove itself, or add others and so move the list.
                Callback call = m_Entries[i].callback;
                call(args...);
            }
        }
        --m_Depth;
        Compact();
    }

    // The names the game's code calls designer events by.
    template <typename F>
    int AddListener(const Object& owner, F&& callback) {
        return Add(owner, std::forward<F>(callback));
    }
    template <typename F>
    int AddListener(Unowned<F> callback) {
        return Add(std::move(callback));
    }
    bool RemoveListener(int id) { return Remove(id); }
    void RemoveAllListeners() { Clear(); }

private:
    struct Entry {
        int id;
        Callback callback;
        std::shared_ptr<const LifeToken> life;
        bool Live() const { return id != 0 && (!life || life->alive); }
    };

    int Insert(std::shared_ptr<const LifeToken> life, Callback callback) {
        if (m_Depth == 0) {
            std::erase_if(m_Entries, [](const Entry& e) { return e.life && !e.life->alive; });
        }
        const int id = m_NextId++;
        m_Entries.push_back({id, std::move(callback), std::move(life)});
        return id;
    }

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
