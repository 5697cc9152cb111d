/*
 * Converts between calendar fields and ticks by way of a day number: TryMake checks the fields and
 * builds ticks from days plus time of day, and the getters and ToCivil undo this with the inverse
 * formula. The day helpers count from 1970, so kEpochDays shifts to and from the year-1 origin of
 * ticks. Additions clamp at the calendar's ends.
 */
#include "platform/sky/date_time.h"

#include <cmath>
#include <cstdio>

namespace kindling {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, by eras of 400 years.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years run from March here, so that the leap day comes last and one formula fits all month
    // lengths; January and February become months 10 and 11 of the year before.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 2000-03-01 era is 5 and doe 0, which gives 730485 - 719468 = 11017.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Taking out the leap days leaves years of 365 days. On the era's last day, doe 146096, this
    // is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

constexpr int64_t kEpochDays = 719162; // days from 0001-01-01 to 1970-01-01

// The month indexes the table, so it must be in 1..12; TryMake tests that first.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

} // namespace

bool DateTime::TryMake(int year, int month, int day, int hour, int minute, int second, DateTime& out,
                       DateTimeKind kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    const int64_t days = DaysFromCivil(year, month, day) + kEpochDays;
    out = DateTime(days * TICKS_PER_DAY + hour * TICKS_PER_HOUR + minute * TICKS_PER_MINUTE + second * TICKS_PER_SECOND,
                   kind);
    return true;
}

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) {
    DateTime out(0, kind);
    TryMake(year, month, day, hour, minute, second, out, kind);
    return out;
}

int DateTime::year() const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(ticks / TICKS_PER_DAY - kEpochDays, y, m, d);
    return y;
}

int DateTime::month() const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(ticks / TICKS_PER_DAY - kEpochDays, y, m, d);
    return m;
}

int DateTime::day() const {
    int y = 0, m = 0, d = 0;
    CivilFromDays(ticks / TICKS_PER_DAY - kEpochDays, y, m, d);
    return d;
}

DateTime DateTime::AddTicks(int64_t delta) const {
    // Compared by subtraction because ticks + delta could overflow. A negative delta cannot, and
    // the constructor clamps its result at 0.
    if (delta > 0 && ticks > MAX_TICKS - delta) {
        return DateTime(MAX_TICKS, kind);
    }
    return DateTime(ticks + delta, kind);
}

DateTime DateTime::AddSeconds(double seconds) const {
    const double delta = std::round(seconds * static_cast<double>(TICKS_PER_SECOND));
    // Checked before the cast, which is undefined for values int64_t cannot hold. NaN fails delta
    // > 0 and so gives the earliest date.
    if (!std::isfinite(delta) || std::fabs(delta) > static_cast<double>(MAX_TICKS)) {
        return DateTime(delta > 0 ? MAX_TICKS : 0, kind);
    }
    return AddTicks(static_cast<int64_t>(delta));
}

DateTime::Civil DateTime::ToCivil() const {
    Civil civil;
    CivilFromDays(ticks / TICKS_PER_DAY - kEpochDays, civil.year, civil.month, civil.day);
    civil.hour = hour();
    civil.minute = minute();
    civil.second = second();
    civil.subSecondTicks = ticks % TICKS_PER_SECOND;
    return civil;
}

std::string DateTime::ToString() const {
    const Civil c = ToCivil();
    char text[64];
    if (c.subSecondTicks == 0) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
    } else {
        // Seven digits with leading zeros, as a tick is 1e-7 s: 5 ticks print as .0000005.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%07lld", c.year, c.month, c.day, c.hour,
                      c.minute, c.second, static_cast<long long>(c.subSecondTicks));
    }
    return text;
}

} // namespace kindling
