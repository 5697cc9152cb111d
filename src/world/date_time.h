#pragma once

#include <cstdint>
#include <string>

namespace kindling {

enum class DateTimeKind { Unspecified, Utc, Local };

/// A calendar moment as the sky keeps it: ticks of 100 ns since 0001-01-01 00:00:00 of the proleptic Gregorian
/// calendar, from 0001-01-01 to 9999-12-31 23:59:59.9999999. The kind is a label only; no time zone is applied.
struct DateTime {
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = TICKS_PER_SECOND * 86'400;
    static constexpr int64_t MIN_TICKS = 0;
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;
    /// 1970-01-01 00:00:00, the zero of the whole-second counts kept in saves.
    static constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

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

    /// The moment of a calendar date and time; the fields are taken to lie in their ranges (a year of 1 to 9999).
    static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int64_t subSecondTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    Civil ToCivil() const;
    /// "yyyy-mm-dd hh:mm:ss", with ".fffffff" when there is a part below the second.
    std::string ToString() const;
};

} // namespace kindling
