#pragma once

#include "events/callback.h"
#include "events/callback_list.h"

#include <utility>

namespace kindling {

class Object;

/// Logs that a live tryer bound to `current` is being replaced by one bound to `next` (nullptr: to no object).
void WarnTryerReplaced(const Object& current, const Object* next);

/// An attempt has one tryer: replacing a live one that belongs to another object is allowed (the newest owner
/// wins) but is usually two components claiming one decision, so it is logged.
template <typename C>
void CheckTryerReplaced(const C& current, const C& next) {
    if (current.callable() && current.owner() && next && next.owner() != current.owner()) {
        WarnTryerReplaced(*current.owner(), next.owner());
    }
}

/// A request that one registered tryer decides; listeners hear of every success.
///
/// `Attempt<>` takes no argument and succeeds when no tryer is set. `Attempt<T>` and `Attempt<T, V>` pass their
/// argument(s) to the tryer and the listeners, and fail when no tryer is set. There is only ever one tryer:
/// SetTryer replaces it.
template <typename... Args>
class Attempt {
public:
    using GenericTryerDelegate = Callback<bool(const Args&...)>;
    using Listener = Callback<void(const Args&...)>;

    Attempt() = default;
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    /// Replaces the tryer (with a warning when a live one of another object goes); an empty one clears it.
    void SetTryer(GenericTryerDelegate tryer) {
        CheckTryerReplaced(m_Tryer, tryer);
        m_Tryer = std::move(tryer);
    }
    void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
    /// Removes the most recently added equal listener; false when there was none.
    bool RemoveListener(const Listener& listener) { return m_Listeners.Remove(listener); }

    /// False without a tryer or when it refuses; otherwise the listeners run with the same arguments and the answer
    /// is true.
    bool Try(const Args&... args) {
        if (!m_Tryer || !m_Tryer(args...)) {
            return false;
        }
        m_Listeners.Invoke(args...);
        return true;
    }

private:
    GenericTryerDelegate m_Tryer;
    CallbackList<void(const Args&...)> m_Listeners;
};

using TryerDelegate = Callback<bool()>;

/// The argument-free attempt.
template <>
class Attempt<> {
public:
    using Listener = Callback<void()>;

    Attempt() = default;
    Attempt(const Attempt&) = delete;
    Attempt& operator=(const Attempt&) = delete;

    /// Replaces the tryer (with a warning when a live one of another object goes); an empty one clears it.
    void SetTryer(TryerDelegate tryer) {
        CheckTryerReplaced(m_Tryer, tryer);
        m_Tryer = std::move(tryer);
    }
    void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
    /// Removes the most recently added equal listener; false when there was none.
    bool RemoveListener(const Listener& listener) { return m_Listeners.Remove(listener); }
    /// Drops every listener at once.
    void CleanListener() { m_Listeners.Clear(); }

    /// False when the tryer refuses; otherwise (also when there is no tryer) the listeners run and the answer is
    /// true.
    bool Try() {
        if (m_Tryer && !m_Tryer()) {
            return false;
        }
        m_Listeners.Invoke();
        return true;
    }

private:
    TryerDelegate m_Tryer;
    CallbackList<void()> m_Listeners;
};

} // namespace kindling
