#include "world/time_utils.h"

namespace kindling {

int64_t TimeUtils::DateTimeToLong(const DateTime& dateTime) {
    // Integer division truncates toward zero, which is the rounding saves have always used.
    return (dateTime.ticks - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
}

DateTime TimeUtils::LongToDateTime(int64_t seconds) {
    constexpr int64_t first = (DateTime::MIN_TICKS - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
    constexpr int64_t last = (DateTime::MAX_TICKS - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND;
    if (seconds < first) {
        seconds = first;
    } else if (seconds > last) {
        seconds = last;
    }
    return DateTime(DateTime::UNIX_EPOCH_TICKS + seconds * DateTime::TICKS_PER_SECOND, DateTimeKind::Utc);
}

} // namespace kindling
