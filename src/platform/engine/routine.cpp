/*
 * Connects co_await to the scheduler of the current engine. Each wait finds the suspending
 * routine's RoutineState through its promise, records there what it waits for and enqueues it.
 * Awaiting another routine links the two states instead.
 */
#include "platform/engine/routine.h"

#include "platform/engine/engine.h"

namespace kindling {

namespace {

RoutineState& StateOf(std::coroutine_handle<Routine::promise_type> h) {
    // The scheduler sets this pointer before the first resume; the initial suspend keeps the body
    // from running earlier.
    return *h.promise().state;
}

RoutineScheduler& Scheduler() {
    return Engine::Current().routines();
}

} // namespace

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test a self-move would destroy the frame it is meant to keep.
    if (this != &other) {
        if (m_Handle) {
            m_Handle.destroy();
        }
        m_Handle = other.m_Handle;
        other.m_Handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) {
        m_Handle.destroy();
    }
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> awaiting) {
    // Release hands the frame to the scheduler, so this Routine no longer destroys it. Returning
    // false lets the awaiting routine continue at once.
    return Scheduler().StartChild(StateOf(awaiting), routine.Release(), child);
}

bool Coroutine::running() const {
    return m_State && !m_State->done();
}

bool Coroutine::Awaiter::await_ready() const noexcept {
    return !target || target->done();
}

bool Coroutine::Awaiter::await_suspend(std::coroutine_handle<Routine::promise_type> awaiting) {
    return Scheduler().AwaitStarted(StateOf(awaiting), target);
}

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Scheduler().Enqueue(StateOf(h), WaitKind::NextFrame);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    Scheduler().Enqueue(StateOf(h), WaitKind::EndOfFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& state = StateOf(h);
    // The deadline is absolute: 2.5 seconds awaited at time 10 ends at 12.5.
    state.waitUntil = Engine::Current().time().timeAsDouble() + seconds;
    Scheduler().Enqueue(state, WaitKind::Seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineState& state = StateOf(h);
    state.waitUntil = Engine::Current().time().unscaledTimeAsDouble() + seconds;
    Scheduler().Enqueue(state, WaitKind::RealtimeSeconds);
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& state = StateOf(h);
    // The condition moves into the state, where the scheduler tests it, so a wait object serves
    // for one await.
    state.predicate = std::move(condition);
    Scheduler().Enqueue(state, WaitKind::Until);
}

void WaitWhile::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineState& state = StateOf(h);
    state.predicate = std::move(condition);
    Scheduler().Enqueue(state, WaitKind::While);
}

} // namespace kindling
