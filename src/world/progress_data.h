#pragma once

#include "platform/engine/ref.h"
#include "world/calendar_clock.h"

namespace kindling {

/// How far the current game has come: play time since the game scene was created and days survived. Not saved.
struct ProgressData {
    /// Seconds of scaled game time since the game scene was created.
    float totalLifeSeconds = 0.0f;
    /// The calendar the days are counted on; when it is none, the first calendar in the scene is asked.
    Ref<ICalendarClock> calendar;

    /// Whole days from the calendar start to the calendar's current moment, truncated toward zero; 0 without a
    /// calendar.
    int TotalDays() const;
};

} // namespace kindling
