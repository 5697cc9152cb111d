#pragma once

#include <cstdint>

namespace kindling {

/// The game calendar's date and time, as the sky keeps it: ticks of 100 ns since 0001-01-01 00:00:00 (see
/// DateTime). The sky component implements it; the game only reads and sets the moment.
class ICalendarClock {
public:
    virtual ~ICalendarClock() = default;
    virtual int64_t calendarTicks() const = 0;
    virtual void SetCalendarTicks(int64_t ticks) = 0;
};

/// The first calendar on an active object of the current engine, or nullptr (also without an engine).
ICalendarClock* FindCalendarClock();

} // namespace kindling
