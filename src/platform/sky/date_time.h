#pragma once

#include <cstdint>
#include <string>

namespace kindling {

enum class DateTimeKind { Unspecified, Utc, Local };

/// A calendar date and time as ticks of 100 ns since 0001-01-01 00:00:00 of the proleptic Gregorian calendar,
/// up to 9999-12-31 23:59:59.9999999, with a kind that says which clock it was read on (the calendar arithmetic
/// ignores it).
struct DateTime {
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;
    static constexpr int64_t TICKS_PER_HOUR = 60 * TICKS_PER_MINUTE;
    static constexpr int64_t TICKS_PER_DAY = 24 * TICKS_PER_HOUR;
    static constexpr int64_t MIN_TICKS = 0;
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00:00.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    constexpr DateTime() = default;
    /// Ticks outside the calendar are clamped into it.
    constexpr explicit DateTime(int64_t t, DateTimeKind k = DateTimeKind::Unspecified)
        : ticks(t < 0 ? 0 : (t > MAX_TICKS ? MAX_TICKS : t)), kind(k) {}

    /// The moment of a calendar date; false (and `out` untouched) for a date that does not exist.
    static bool TryMake(int year, int month, int day, int hour, int minute, int second, DateTime& out,
                        DateTimeKind kind = DateTimeKind::Unspecified);
    /// As TryMake; a date that does not exist gives 0001-01-01.
    static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         DateTimeKind kind = DateTimeKind::Unspecified);

    /// The moment of a calendar date and time plus ticks below the second; the fields are taken to lie in their
    /// ranges (a date that does not exist gives 0001-01-01).
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int64_t subSecondTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified) {
        return Make(year, month, day, hour, minute, second, kind).AddTicks(subSecondTicks);
    }

    struct Civil {
        int year = 1;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        /// Ticks below the whole second, 0 to 9,999,999.
        int64_t subSecondTicks = 0;
    };
    Civil ToCivil() const;

    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(timeOfDayTicks() / TICKS_PER_HOUR); }
    int minute() const { return static_cast<int>(timeOfDayTicks() / TICKS_PER_MINUTE % 60); }
    int second() const { return static_cast<int>(timeOfDayTicks() / TICKS_PER_SECOND % 60); }
    int64_t timeOfDayTicks() const { return ticks % TICKS_PER_DAY; }
    /// The date at midnight.
    DateTime date() const { return DateTime(ticks - timeOfDayTicks(), kind); }

    DateTime AddTicks(int64_t delta) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddHours(double hours) const { return AddSeconds(hours * 3600.0); }
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }

    /// "yyyy-MM-dd HH:mm:ss", with ".fffffff" when there is a part below the second.
    std::string ToString() const;

    /// Compares the moments only, as the common calendar type does.
    bool operator==(const DateTime& other) const { return ticks == other.ticks; }
    auto operator<=>(const DateTime& other) const { return ticks <=> other.ticks; }
};

} // namespace kindling
