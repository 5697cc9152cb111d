/*
 * Converts between tick counts and calendar fields. FromCivil and ToCivil split off the time of
 * day arithmetically and leave the date to two inverse day-count helpers, which must share the
 * same 306-day shift. ToString formats what ToCivil returns.
 */
#include "world/date_time.h"

#include <cstdio>

namespace kindling {
namespace {

// Days from 0001-01-01 to the date, after H. Hinnant's days-from-civil, shifted to the year-1 origin.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so a leap day falls at the year's end and shifts no later month.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0: May 1 gives (153 * 2 + 2) / 5 = 61, the days of March and April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // era * 146097 + doe counts from 0000-03-01; 0001-01-01 lies 306 days later.
    return era * 146097 + static_cast<int64_t>(doe) - 306;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    const int64_t z = days + 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days so that 365 divides evenly; the last term keeps day 146096, the era's
    // final leap day, in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next civil year, undoing the shift in DaysFromCivil.
    year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int64_t subSecondTicks,
                             DateTimeKind kind) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t seconds = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    return {days * TICKS_PER_DAY + seconds * TICKS_PER_SECOND + subSecondTicks, kind};
}

DateTime::Civil DateTime::ToCivil() const {
    Civil civil;
    // Truncating division is correct only because ticks are never negative in the supported range.
    const int64_t days = ticks / TICKS_PER_DAY;
    int64_t rest = ticks % TICKS_PER_DAY;
    CivilFromDays(days, civil.year, civil.month, civil.day);
    civil.subSecondTicks = rest % TICKS_PER_SECOND;
    rest /= TICKS_PER_SECOND;
    civil.hour = static_cast<int>(rest / 3600);
    civil.minute = static_cast<int>(rest / 60 % 60);
    civil.second = static_cast<int>(rest % 60);
    return civil;
}

std::string DateTime::ToString() const {
    const Civil c = ToCivil();
    char text[40];
    if (c.subSecondTicks == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
    } else {
        // Seven padded digits keep the place value: 5 ticks print as .0000005.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07lld", c.year, c.month, c.day, c.hour,
                      c.minute, c.second, static_cast<long long>(c.subSecondTicks));
    }
    return text;
}

} // namespace kindling
