#pragma once

#include "platform/engine/ref.h"
#include "platform/sky/sky.h"

namespace kindling {

/// How far the current game has come: play time since the game scene was created and days survived. Not saved.
struct ProgressData {
    /// Seconds of scaled game time since the game scene was created, as the game hands it out.
    float totalLifeSeconds() const { return static_cast<float>(m_LifeSeconds); }
    void SetTotalLifeSeconds(double seconds) { m_LifeSeconds = seconds; }
    /// Adds one frame's play time. The sum is kept in double: in float, frames of 1/60 s drift by 1.5 % over ten
    /// hours and stop counting at all near 145 hours, when half a frame falls below the float's step.
    void AddLifeSeconds(double seconds) { m_LifeSeconds += seconds; }

    /// The calendar the days are counted on; when it is none, the first calendar in the scene is asked.
    Ref<Sky> calendar;

    /// Whole days from the calendar start to the calendar's current moment, truncated toward zero; 0 without a
    /// calendar.
    int TotalDays() const;

    /// The first sky on an active object of the current engine, or nullptr (also without an engine).
    static Sky* FindCalendar();

private:
    double m_LifeSeconds = 0.0;
};

} // namespace kindling
