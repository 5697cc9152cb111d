#pragma once

#include "events/callback.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kindling {

/// The ordered list behind every listener and tryer collection.
///
///  - Add appends; the same callback added twice runs twice.
///  - Remove deletes the most recently added entry equal to the given callback; an absent one is ignored.
///  - An invocation runs the entries in order over the list as it stood when the invocation began: what callbacks
///    add or remove meanwhile counts from the next invocation on. Invocations may nest (a listener setting the
///    value it listens to).
///  - An exception from a callback ends the invocation and goes on to the caller.
///
/// Removal during an invocation only stamps the entry; the storage is compacted once the outermost invocation ends,
/// so invoking allocates nothing and entries keep their places while any invocation runs.
template <typename Signature>
class CallbackList;

template <typename R, typename... Args>
class CallbackList<R(Args...)> {
public:
    using Entry = Callback<R(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    /// Appends; an empty callback is ignored (it could never run).
    void Add(Entry callback) {
        if (!callback) {
            return;
        }
        if (m_Invoking == 0) {
            PruneDestroyed();
        }
        m_Items.push_back(Item{std::move(callback), kLive});
    }

    /// Removes the most recently added entry equal to `callback`; false when there is none.
    bool Remove(const Entry& callback) {
        for (size_t i = m_Items.size(); i-- > 0;) {
            Item& item = m_Items[i];
            if (item.removedAt == kLive && item.callback == callback) {
                if (m_Invoking == 0) {
                    m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    item.removedAt = ++m_Version;
                    m_HasRemoved = true;
                }
                return true;
            }
        }
        return false;
    }

    /// Drops every entry (those already being run by an invocation still run in it).
    void Clear() {
        if (m_Invoking == 0) {
            m_Items.clear();
            return;
        }
        const uint64_t stamp = ++m_Version;
        for (Item& item : m_Items) {
            if (item.removedAt == kLive) {
                item.removedAt = stamp;
            }
        }
        m_HasRemoved = true;
    }

    /// No entry that could run: none added, all removed, or all bound to destroyed objects.
    bool empty() const {
        for (const Item& item : m_Items) {
            if (item.removedAt == kLive && item.callback.callable()) {
                return false;
            }
        }
        return true;
    }

    /// Runs every entry in order.
    void Invoke(Args... args) {
        Scope scope(*this);
        for (size_t i = 0; i < scope.count; ++i) {
            const Item& item = m_Items[i];
            if (item.removedAt > scope.version && item.callback.callable()) {
                item.callback(args...);
            }
        }
    }

    /// Runs the entries in order while they answer true; false as soon as one answers false (later ones are not
    /// asked). True when all agree, and for an empty list.
    bool InvokeWhileTrue(Args... args) requires std::is_same_v<R, bool> {
        Scope scope(*this);
        for (size_t i = 0; i < scope.count; ++i) {
            const Item& item = m_Items[i];
            if (item.removedAt > scope.version && item.callback.callable() && !item.callback(args...)) {
                return false;
            }
        }
        return true;
    }

private:
    static constexpr uint64_t kLive = std::numeric_limits<uint64_t>::max();

    struct Item {
        Entry callback;
        /// kLive, or the version stamped when it was removed during an invocation.
        uint64_t removedAt;
    };

    /// One invocation: the entries that existed when it began, minus those removed before it began.
    struct Scope {
        explicit Scope(CallbackList& list) : list(list), count(list.m_Items.size()), version(list.m_Version) {
            ++list.m_Invoking;
        }
        ~Scope() {
            if (--list.m_Invoking == 0 && list.m_HasRemoved) {
                list.m_HasRemoved = false;
                std::erase_if(list.m_Items, [](const Item& item) { return item.removedAt != kLive; });
            }
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        CallbackList& list;
        size_t count;
        uint64_t version;
    };

    void PruneDestroyed() {
        std::erase_if(m_Items, [](const Item& item) { return !item.callback.callable(); });
    }

    std::vector<Item> m_Items;
    uint64_t m_Version = 0;
    int m_Invoking = 0;
    bool m_HasRemoved = false;
};

} // namespace kindling
