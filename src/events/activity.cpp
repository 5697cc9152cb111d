/*
 * Moves an activity between its two states, changing Active before the listeners run, so a
 * listener that reads it sees the new state.
 */
#include "events/activity.h"

#include "platform/engine/log.h"

namespace kindling {

bool Activity::TryStart() {
    // Tested separately because InvokeWhileTrue answers true for an empty list, which would let an
    // unguarded start through.
    if (m_StartTryers.empty()) {
        Log::Warning(kNoStartTryerWarning);
        return false;
    }
    if (!m_StartTryers.InvokeWhileTrue()) {
        return false;
    }
    Active = true;
    m_OnStart.Invoke();
    return true;
}

bool Activity::TryStop() {
    if (!Active || m_StopTryers.empty()) {
        return false;
    }
    if (!m_StopTryers.InvokeWhileTrue()) {
        return false;
    }
    Active = false;
    m_OnStop.Invoke();
    return true;
}

void Activity::ForceStart() {
    if (Active) {
        return;
    }
    Active = true;
    m_OnStart.Invoke();
}

void Activity::ForceStop() {
    if (!Active) {
        return;
    }
    Active = false;
    m_OnStop.Invoke();
}

} // namespace kindling
