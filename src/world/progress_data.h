#pragma once

#include "platform/engine/ref.h"
#include "platform/sky/sky.h"

namespace kindling {

/// How far the current game has come: play time since the game scene was created and days survived. Not saved.
struct ProgressData {
    /// Seconds of scaled game time since the game scene was created.
    float totalLifeSeconds = 0.0f;
    /// The calendar the days are counted on; when it is none, the first calendar in the scene is asked.
    Ref<Sky> calendar;

    /// Whole days from the calendar start to the calendar's current moment, truncated toward zero; 0 without a
    /// calendar.
    int TotalDays() const;

    /// The first sky on an active object of the current engine, or nullptr (also without an engine).
    static Sky* FindCalendar();
};

} // namespace kindling
