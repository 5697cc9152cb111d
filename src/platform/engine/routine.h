#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace kindling {

class Component;
struct RoutineState;

/// A timed routine: a C++20 coroutine returned by a component's function (named C_… in the game) and started
/// with Component::StartCoroutine. Inside it, `co_await` one of the waits below, or another routine.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_Handle(handle) {}
    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle Release() {
        Handle h = m_Handle;
        m_Handle = nullptr;
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }

    /// Awaiting a routine starts it on the awaiting routine's owner and resumes when it has finished.
    struct Awaiter {
        Routine& routine;
        std::shared_ptr<RoutineState> child;
        bool await_ready() const noexcept { return !routine; }
        bool await_suspend(std::coroutine_handle<promise_type> awaiting);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & { return {*this, nullptr}; }
    Awaiter operator co_await() && { return {*this, nullptr}; }

private:
    Handle m_Handle;
};

/// A started routine, as returned by StartCoroutine. It can be stopped or awaited; it does not own the routine.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> state) : m_State(std::move(state)) {}

    /// True while the routine has neither finished nor been stopped.
    bool running() const;
    explicit operator bool() const { return static_cast<bool>(m_State); }
    bool operator==(const Coroutine& other) const { return m_State == other.m_State; }

    const std::shared_ptr<RoutineState>& state() const { return m_State; }

    struct Awaiter {
        std::shared_ptr<RoutineState> target;
        bool await_ready() const noexcept;
        bool await_suspend(std::coroutine_handle<Routine::promise_type> awaiting);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return {m_State}; }

private:
    std::shared_ptr<RoutineState> m_State;
};

enum class WaitKind { None, NextFrame, EndOfFrame, Seconds, RealtimeSeconds, Until, While, Routine };

/// Book-keeping of one started routine. Owned by the scheduler's lists and the owning component.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<const struct LifeToken> ownerLife;
    WaitKind wait = WaitKind::None;
    long long waitFrame = 0;
    double waitUntil = 0.0;
    std::function<bool()> predicate;
    /// The routine this one waits for, and the routine waiting for this one.
    std::shared_ptr<RoutineState> awaited;
    std::weak_ptr<RoutineState> waiter;
    bool running = false;
    bool stopped = false;
    bool finished = false;

    bool done() const { return stopped || finished; }
};

/// Suspends until the next frame's routine phase, after that frame's Update calls.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Suspends until the end of the current frame (after LateUpdate); from the end-of-frame phase, the next one.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Suspends for seconds of game time: stalls while the time scale is 0. Resumes no earlier than the next frame.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Suspends for seconds of real (unscaled) time; runs on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

// g++ 12 destroys the temporaries of a `co_await` expression twice. A condition whose lambda captures something
// that owns a resource (a shared_ptr, a string) must therefore be built as a named wait first:
//     WaitUntil ready{[item] { return item->done; }};
//     co_await ready;
// Conditions capturing only `this`, references or plain values can be awaited in place.

/// Suspends until the condition holds, tested in each later frame's routine phase.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

/// Suspends while the condition holds, tested in each later frame's routine phase.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

} // namespace kindling
