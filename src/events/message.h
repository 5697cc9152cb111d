#pragma once

#include "events/callback.h"
#include "events/callback_list.h"

#include <utility>

namespace kindling {

/// A notification with no memory: Send calls every listener in order with the arguments. `Message<>` carries none,
/// `Message<T>` one, `Message<T, U, V>` three.
template <typename... Args>
class Message {
public:
    using Listener = Callback<void(const Args&...)>;

    Message() = default;
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    void AddListener(Listener listener) { m_Listeners.Add(std::move(listener)); }
    /// Removes the most recently added equal listener; false when there was none.
    bool RemoveListener(const Listener& listener) { return m_Listeners.Remove(listener); }

    void Send(const Args&... message) { m_Listeners.Invoke(message...); }

private:
    CallbackList<void(const Args&...)> m_Listeners;
};

} // namespace kindling
