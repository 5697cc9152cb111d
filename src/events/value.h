#pragma once

#include "events/callback.h"
#include "events/callback_list.h"
#include "events/value_equality.h"

#include <utility>

namespace kindling {

/// An observable value: components read it, set it, and hear when it changes.
///
/// Listeners take no arguments and read Get() and GetLastValue(). A set always moves the current value into the last
/// one (also when nothing changes), stores the new value, passes it through the filter if there is one, and then
/// - Set: runs the listeners when the stored value differs from the last one (ValueEquality decides);
/// - SetAndForceUpdate: runs them whatever the value;
/// - SetAndDontUpdate: never runs them.
/// Object types are held as handles (see ValueEquality).
template <typename T>
class Value {
public:
    /// Takes (lastValue, newValue) and returns the value to store.
    using Filter = Callback<T(const T&, const T&)>;
    using Listener = Callback<void()>;

    explicit Value(T initialValue = T{}) : m_CurrentValue(initialValue), m_LastValue(std::move(initialValue)) {}
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    const T& Get() const { return m_CurrentValue; }
    /// What the current value replaced at the most recent set; the initial value before any.
    const T& GetLastValue() const { return m_LastValue; }

    /// Whether the current value equals `value`; never true while a handle value is null.
    bool Is(const T& value) const {
        if (Equality::IsNull(m_CurrentValue)) {
            return false;
        }
        return Equality::Equal(m_CurrentValue, value);
    }

    void Set(T value) {
        Store(std::move(value));
        if (Changed()) {
            m_Set.Invoke();
        }
    }
    void SetAndForceUpdate(T value) {
        Store(std::move(value));
        m_Set.Invoke();
    }
    void SetAndDontUpdate(T value) { Store(std::move(value)); }

    void AddChangeListener(Listener listener) { m_Set.Add(std::move(listener)); }
    /// Removes the most recently added equal listener; false when there was none.
    bool RemoveChangeListener(const Listener& listener) { return m_Set.Remove(listener); }

    /// Replaces the filter; an empty one removes it. A filter that throws fails the set: the error reaches the
    /// caller, the value and the last value stay as they were and no listener runs.
    void SetFilter(Filter filter) { m_Filter = std::move(filter); }

private:
    using Equality = ValueEquality<T>;

    void Store(T value) {
        if (m_Filter) {
            // Filtered before anything moves: a filter that throws leaves both values as they were, and the set
            // goes no further (no listener runs).
            T filtered = m_Filter(m_CurrentValue, value);
            m_LastValue = std::move(m_CurrentValue);
            m_CurrentValue = std::move(filtered);
        } else {
            m_LastValue = std::move(m_CurrentValue);
            m_CurrentValue = std::move(value);
        }
    }

    bool Changed() const {
        if (Equality::IsNull(m_LastValue)) {
            return true;
        }
        return !Equality::Equal(m_LastValue, m_CurrentValue);
    }

    CallbackList<void()> m_Set;
    Filter m_Filter;
    T m_CurrentValue;
    T m_LastValue;
};

} // namespace kindling
