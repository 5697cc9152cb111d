#pragma once

#include "platform/engine/routine.h"

#include <memory>
#include <vector>

namespace kindling {

class Engine;
class Component;

/// Runs the engine's timed routines. Routines waiting for the next frame, seconds or a condition are resumed
/// after Update; those waiting for the end of the frame after LateUpdate, in the order they began waiting.
/// A stopped routine's frame is destroyed at once, or as soon as it next suspends when it is running.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : m_Engine(engine) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    Coroutine Start(Component& owner, Routine routine);
    void Stop(const std::shared_ptr<RoutineState>& state);
    void StopAll(Component& owner);

    /// Called by the waits from inside a routine that is suspending.
    void Enqueue(RoutineState& state, WaitKind wait);
    /// Starts a child routine for a routine awaiting it; false when the child finished at once.
    bool StartChild(RoutineState& parent, Routine::Handle child, std::shared_ptr<RoutineState>& out);
    bool AwaitStarted(RoutineState& parent, const std::shared_ptr<RoutineState>& target);

    void RunFramePhase();
    void RunEndOfFramePhase();

    /// Routines waiting in either list (for diagnostics and tests).
    size_t waitingCount() const { return m_FrameWaiters.size() + m_EndOfFrameWaiters.size(); }

    /// The routine being resumed right now, if any.
    RoutineState* current() const { return m_Current; }

private:
    std::shared_ptr<RoutineState> Create(Component& owner, Routine::Handle handle);
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);
    void DestroyFrame(RoutineState& state);
    bool Ready(const RoutineState& state) const;
    void RunList(std::vector<std::shared_ptr<RoutineState>>& list, std::vector<std::shared_ptr<RoutineState>>& scratch,
                 bool endOfFrame);

    Engine& m_Engine;
    std::vector<std::shared_ptr<RoutineState>> m_FrameWaiters;
    std::vector<std::shared_ptr<RoutineState>> m_EndOfFrameWaiters;
    std::vector<std::shared_ptr<RoutineState>> m_Scratch;
    RoutineState* m_Current = nullptr;
};

} // namespace kindling
