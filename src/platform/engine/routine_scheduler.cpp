/*
 * Drives routines from start to end. Start runs a routine up to its first suspension, where its
 * wait puts it in a list through Enqueue or links it to another routine. The two phases walk those
 * lists and resume what is due, and Finish or Stop wakes the routine that was waiting. States are
 * shared, while the coroutine frame belongs to its state and must not be destroyed while it is
 * running.
 */
#include "platform/engine/routine_scheduler.h"

#include "platform/engine/engine.h"

#include <algorithm>

namespace kindling {

RoutineScheduler::~RoutineScheduler() {
    for (auto* list : {&m_FrameWaiters, &m_EndOfFrameWaiters}) {
        for (auto& state : *list) {
            // Marked first, so a Coroutine handle that outlives the scheduler reads the routine as
            // no longer running.
            state->stopped = true;
            DestroyFrame(*state);
        }
        list->clear();
    }
}

std::shared_ptr<RoutineState> RoutineScheduler::Create(Component& owner, Routine::Handle handle) {
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    handle.promise().state = state.get();
    state->owner = &owner;
    // The life token is held apart from the owner, so later code can test it before touching the
    // raw owner pointer.
    state->ownerLife = owner.lifeToken();
    owner.m_Routines.push_back(state);
    return state;
}

Coroutine RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine) {
        return {};
    }
    if (!owner.alive() || !owner.gameObject().activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
                   "' is inactive!");
        return {};
    }
    auto state = Create(owner, routine.Release());
    // The body runs before Start returns, so the returned Coroutine may already be done.
    Resume(state);
    return Coroutine(state);
}

bool RoutineScheduler::StartChild(RoutineState& parent, Routine::Handle child, std::shared_ptr<RoutineState>& out) {
    if (!child) {
        return false;
    }
    if (!parent.owner || !parent.ownerLife->alive) {
        // The Routine has already released this frame, so nobody else would destroy it.
        child.destroy();
        return false;
    }
    auto state = Create(*parent.owner, child);
    out = state;
    // The links must be in place before the child runs, as it may suspend and finish later. The
    // link back is weak, so parent and child do not keep each other alive.
    state->waiter = parent.weak_from_this();
    parent.wait = WaitKind::Routine;
    parent.awaited = state;
    Resume(state);
    // The parent is still inside its own step here, so Finish did not resume it; returning false
    // makes it carry on without suspending.
    if (state->done()) {
        parent.wait = WaitKind::None;
        parent.awaited.reset();
        return false;
    }
    return true;
}

bool RoutineScheduler::AwaitStarted(RoutineState& parent, const std::shared_ptr<RoutineState>& target) {
    if (!target || target->done()) {
        return false;
    }
    // The parent joins no list; Finish or Stop of the target wakes it through this link.
    target->waiter = parent.weak_from_this();
    parent.wait = WaitKind::Routine;
    parent.awaited = target;
    return true;
}

void RoutineScheduler::Enqueue(RoutineState& state, WaitKind wait) {
    state.wait = wait;
    // Ready compares this frame number, so a wait begun in frame 10 can end in frame 11 at the
    // earliest, even for zero seconds.
    state.waitFrame = m_Engine.time().frameCount();
    auto shared = state.shared_from_this();
    if (wait == WaitKind::EndOfFrame) {
        m_EndOfFrameWaiters.push_back(std::move(shared));
    } else {
        m_FrameWaiters.push_back(std::move(shared));
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->done() || !state->handle) {
        return;
    }
    // Resumes nest when a routine starts or wakes another, so the outer one is restored
    // afterwards.
    RoutineState* previous = m_Current;
    m_Current = state.get();
    state->running = true;
    // Cleared before the step, because the next wait sets it during resume.
    state->wait = WaitKind::None;
    state->handle.resume();
    state->running = false;
    m_Current = previous;

    if (state->handle.done()) {
        // The exception lives in the promise and must be read before Finish destroys the frame.
        if (state->handle.promise().error) {
            m_Engine.ReportException(state->ownerLife->alive ? state->owner : nullptr, "routine",
                                     state->handle.promise().error);
        }
        Finish(state);
    } else if (state->stopped) {
        // Stopped from inside its own step: now that it has suspended, its frame can go.
        DestroyFrame(*state);
    }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineState>& state) {
    state->finished = true;
    DestroyFrame(*state);
    if (state->ownerLife->alive) {
        std::erase(state->owner->m_Routines, state);
    }
    if (auto waiter = state->waiter.lock()) {
        // The waiter may have been stopped or moved on to another wait. A running one is in
        // StartChild, which continues it itself.
        if (!waiter->done() && waiter->wait == WaitKind::Routine && waiter->awaited == state && !waiter->running) {
            waiter->awaited.reset();
            Resume(waiter);
        }
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->done()) {
        return;
    }
    state->stopped = true;
    // A routine stopping itself cannot lose the frame it is executing in; Resume destroys it after
    // the step. A routine it was awaiting is not stopped along with it.
    if (!state->running) {
        DestroyFrame(*state);
    }
    if (state->ownerLife->alive) {
        std::erase(state->owner->m_Routines, state);
    }
    // A routine that waited for this one carries on from the next frame.
    if (auto waiter = state->waiter.lock()) {
        if (!waiter->done() && waiter->wait == WaitKind::Routine && waiter->awaited == state) {
            waiter->awaited.reset();
            Enqueue(*waiter, WaitKind::NextFrame);
        }
    }
}

void RoutineScheduler::StopAll(Component& owner) {
    if (owner.m_Routines.empty()) {
        return;
    }
    // Stop erases from the owner's list, so the loop walks a list taken out of it.
    auto routines = std::move(owner.m_Routines);
    owner.m_Routines.clear();
    for (auto& state : routines) {
        Stop(state);
    }
}

void RoutineScheduler::DestroyFrame(RoutineState& state) {
    if (state.handle && !state.running) {
        auto handle = state.handle;
        // Cleared before destroy, so destructors in the frame that come back here find nothing to
        // destroy twice.
        state.handle = nullptr;
        handle.destroy();
    }
}

bool RoutineScheduler::Ready(const RoutineState& state) const {
    if (state.waitFrame >= m_Engine.time().frameCount()) {
        return false;
    }
    switch (state.wait) {
    case WaitKind::NextFrame:
        return true;
    case WaitKind::Seconds:
        return m_Engine.time().timeAsDouble() >= state.waitUntil;
    case WaitKind::RealtimeSeconds:
        return m_Engine.time().unscaledTimeAsDouble() >= state.waitUntil;
    case WaitKind::Until:
        return state.predicate();
    case WaitKind::While:
        return !state.predicate();
    default:
        return false;
    }
}

void RoutineScheduler::RunList(std::vector<std::shared_ptr<RoutineState>>& list,
                               std::vector<std::shared_ptr<RoutineState>>& scratch, bool endOfFrame) {
    scratch.clear();
    // Resumed routines enqueue into the emptied list while scratch is walked. With A and C ready
    // and B not, A waiting again, B kept and C waiting again leave the order A, B, C.
    scratch.swap(list);
    for (size_t i = 0; i < scratch.size(); ++i) {
        std::shared_ptr<RoutineState>& state = scratch[i];
        if (state->done() || !state->ownerLife->alive || state->wait == WaitKind::None) {
            continue;
        }
        bool ready = endOfFrame;
        if (!endOfFrame) {
            try {
                ready = Ready(*state);
            } catch (...) {
                m_Engine.ReportException(state->owner, "routine condition", std::current_exception());
                // Stopping it keeps a throwing condition from being tested and reported every
                // frame.
                Stop(state);
                continue;
            }
        }
        if (ready) {
            Resume(state);
        } else {
            list.push_back(std::move(state));
        }
    }
    scratch.clear();
}

void RoutineScheduler::RunFramePhase() {
    // Both phases share the scratch list, so neither may run inside the other.
    RunList(m_FrameWaiters, m_Scratch, false);
}

void RoutineScheduler::RunEndOfFramePhase() {
    // Waiters that arrive while this phase runs wait for the next frame's end.
    RunList(m_EndOfFrameWaiters, m_Scratch, true);
}

} // namespace kindling
