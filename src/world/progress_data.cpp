#include "world/progress_data.h"

#include "rules/static_values.h"
#include "world/time_utils.h"

namespace kindling {

int ProgressData::TotalDays() const {
    const ICalendarClock* clock = calendar ? calendar.get() : FindCalendarClock();
    if (!clock) {
        return 0;
    }
    const int64_t start = TimeUtils::LongToDateTime(StaticValues::Longs::DEFAULT_START_TIME).ticks;
    // Both ends lie within the calendar, so the quotient fits an int with room to spare.
    return static_cast<int>((clock->calendarTicks() - start) / DateTime::TICKS_PER_DAY);
}

} // namespace kindling
