#pragma once

#include "platform/engine/component.h"
#include "world/calendar_clock.h"
#include "world/date_time.h"

namespace kindling::test {

/// A calendar that only holds its moment, standing in for the sky.
struct TestCalendar : Component, ICalendarClock {
    int64_t ticks = 0;
    int sets = 0;

    int64_t calendarTicks() const override { return ticks; }
    void SetCalendarTicks(int64_t value) override {
        ticks = value;
        ++sets;
    }
};

/// The calendar start of a new game plus an offset in seconds.
inline int64_t StartPlusSeconds(int64_t seconds) {
    return DateTime::FromCivil(2045, 8, 25, 8).ticks + seconds * DateTime::TICKS_PER_SECOND;
}

} // namespace kindling::test
