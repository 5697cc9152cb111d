#pragma once

#include "events/attempt.h"
#include "events/callback.h"
#include "events/callback_list.h"

namespace kindling {

/// Something that is going on or not (running, aiming, a panel being open). Starting and stopping through
/// TryStart/TryStop need every registered tryer to agree; ForceStart/ForceStop skip them. Tryers and listeners
/// cannot be removed once added.
class Activity {
public:
    using Listener = Callback<void()>;

    static constexpr const char* kNoStartTryerWarning =
        "[Activity] - You tried to start an activity which has no tryer (if no one checks if the activity can start, "
        "it won't start).";

    Activity() = default;
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    /// Whether it is going on. Writing it changes only the flag: no tryer is asked and no listener runs.
    bool Active = false;

    void AddStartTryer(TryerDelegate tryer) { m_StartTryers.Add(std::move(tryer)); }
    void AddStopTryer(TryerDelegate tryer) { m_StopTryers.Add(std::move(tryer)); }
    void AddStartListener(Listener listener) { m_OnStart.Add(std::move(listener)); }
    void AddStopListener(Listener listener) { m_OnStop.Add(std::move(listener)); }

    /// Refused with a warning when nobody guards the start. Does not look at Active: an active activity whose tryers
    /// agree starts again and its start listeners run again.
    bool TryStart();
    /// False when inactive or when nobody guards the stop (silently).
    bool TryStop();
    /// Activates and runs the start listeners, unless already active.
    void ForceStart();
    /// Deactivates and runs the stop listeners, if active.
    void ForceStop();

private:
    CallbackList<bool()> m_StartTryers;
    CallbackList<bool()> m_StopTryers;
    CallbackList<void()> m_OnStart;
    CallbackList<void()> m_OnStop;
};

} // namespace kindling
