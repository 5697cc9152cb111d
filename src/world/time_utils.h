#pragma once

#include "platform/sky/date_time.h"

#include <cstdint>

namespace kindling {

/// Conversions between calendar moments and the whole seconds since 1970-01-01 00:00:00 that saves keep.
struct TimeUtils {
    /// Whole seconds from 1970-01-01 00:00:00 to the moment, truncated toward zero (so a moment half a second
    /// before 1970 gives 0). The moment's kind is ignored.
    static int64_t DateTimeToLong(const DateTime& dateTime);
    /// The moment `seconds` after 1970-01-01 00:00:00, marked as universal time. A count that would fall outside
    /// the calendar (a damaged save) gives its first or last whole second instead.
    static DateTime LongToDateTime(int64_t seconds);
};

} // namespace kindling
