/*
 * Checks the conversion between seconds since 1970 and DateTime, and the calendar arithmetic under
 * it. Going to seconds drops any part of a second, going back yields a UTC moment, and counts
 * beyond the calendar are held at its first or last second. Tables of cases cover the epoch, both
 * calendar ends and leap years.
 */
#include "world/time_utils.h"

#include "rules/static_values.h"

#include <gtest/gtest.h>

#include <limits>

namespace kindling::test {
namespace {

constexpr int64_t MS = DateTime::TICKS_PER_SECOND / 1000;

TEST(TimeUtils, DateTimeToLongTruncatesTowardZero) {
    struct Case {
        DateTime moment;
        int64_t seconds;
    };
    // Dropping the fraction differs from rounding down only before 1970: 23:59:58.300 is -1.7 s
    // and gives -1, where rounding down would give -2.
    const Case cases[] = {
        {DateTime::FromCivil(2045, 8, 25, 8), StaticValues::Longs::DEFAULT_START_TIME},
        {DateTime::FromCivil(2045, 8, 25, 8, 0, 0, 500 * MS), StaticValues::Longs::DEFAULT_START_TIME},
        {DateTime::FromCivil(2045, 8, 25, 8, 0, 0, DateTime::TICKS_PER_SECOND - 1),
         StaticValues::Longs::DEFAULT_START_TIME},
        {DateTime::FromCivil(1970, 1, 1), 0},
        {DateTime::FromCivil(1970, 1, 1, 0, 0, 0, 1), 0},
        // Before 1970 the whole second moves toward zero, that is later in time.
        {DateTime::FromCivil(1969, 12, 31, 23, 59, 59, 500 * MS), 0},
        {DateTime::FromCivil(1969, 12, 31, 23, 59, 59), -1},
        {DateTime::FromCivil(1969, 12, 31, 23, 59, 58, 300 * MS), -1},
        {DateTime::FromCivil(1, 1, 1), -62135596800},
        // The kind is a label: a local moment converts like any other.
        {DateTime::FromCivil(2000, 2, 29, 12, 0, 0, 0, DateTimeKind::Local), 951825600},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeUtils::DateTimeToLong(c.moment), c.seconds) << c.moment.ToString();
    }
}

TEST(TimeUtils, LongToDateTimeIsUniversalAndRoundTrips) {
    const DateTime start = TimeUtils::LongToDateTime(StaticValues::Longs::DEFAULT_START_TIME);
    EXPECT_EQ(start.ToString(), "2045-08-25 08:00:00");
    EXPECT_EQ(start.kind, DateTimeKind::Utc);

    // Whole seconds have no fraction to lose, so they survive both ways, up to the first and last
    // second the calendar holds.
    for (const int64_t seconds : {StaticValues::Longs::DEFAULT_START_TIME, int64_t{0}, int64_t{-1},
                                  int64_t{-62135596800}, int64_t{253402300799}}) {
        EXPECT_EQ(TimeUtils::DateTimeToLong(TimeUtils::LongToDateTime(seconds)), seconds) << seconds;
    }
}

TEST(TimeUtils, CountsOutsideTheCalendarStopAtItsEnds) {
    // Such counts are too large to turn into ticks in 64 bits, so the limit has to apply before
    // the multiplication.
    EXPECT_EQ(TimeUtils::LongToDateTime(std::numeric_limits<int64_t>::max()).ToString(), "9999-12-31 23:59:59");
    EXPECT_EQ(TimeUtils::LongToDateTime(std::numeric_limits<int64_t>::min()).ToString(), "0001-01-01 00:00:00");
    // One second past the last valid count, 253402300799.
    EXPECT_EQ(TimeUtils::LongToDateTime(253402300800).ToString(), "9999-12-31 23:59:59");
}

TEST(DateTime, CivilFieldsRoundTripAcrossLeapRules) {
    struct Case {
        int year, month, day, hour, minute, second;
        int64_t sub;
    };
    // 1600 and 2000 divide by 400 and have a 29 February; 1900 divides by 100 but not by 400 and
    // goes from 28 February to 1 March. The last row is the final tick of the calendar.
    const Case cases[] = {{1, 1, 1, 0, 0, 0, 0},        {1600, 2, 29, 1, 2, 3, 4},
                          {1900, 2, 28, 23, 59, 59, 0}, {1900, 3, 1, 0, 0, 0, 0},
                          {2000, 2, 29, 12, 30, 0, 0},  {2045, 8, 26, 8, 0, 0, 0},
                          {2045, 12, 31, 23, 0, 0, 7},  {9999, 12, 31, 23, 59, 59, DateTime::TICKS_PER_SECOND - 1}};
    for (const Case& c : cases) {
        const DateTime::Civil civil =
            DateTime::FromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second, c.sub).ToCivil();
        EXPECT_EQ((std::array{civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second}),
                  (std::array{c.year, c.month, c.day, c.hour, c.minute, c.second}));
        EXPECT_EQ(civil.subSecondTicks, c.sub);
    }
    EXPECT_EQ(DateTime::FromCivil(9999, 12, 31, 23, 59, 59, DateTime::TICKS_PER_SECOND - 1).ticks, DateTime::MAX_TICKS);
    EXPECT_EQ(DateTime::FromCivil(1970, 1, 1).ticks, DateTime::UNIX_EPOCH_TICKS);
    // Consecutive days are one day apart across a leap day and a century without one.
    EXPECT_EQ(DateTime::FromCivil(2000, 3, 1).ticks - DateTime::FromCivil(2000, 2, 29).ticks, DateTime::TICKS_PER_DAY);
    EXPECT_EQ(DateTime::FromCivil(1900, 3, 1).ticks - DateTime::FromCivil(1900, 2, 28).ticks, DateTime::TICKS_PER_DAY);
    // The fraction is written with seven digits, down to a single tick; a whole second, such as
    // the start time above, prints without it.
    EXPECT_EQ(DateTime::FromCivil(2045, 8, 25, 8, 0, 0, 500 * MS).ToString(), "2045-08-25 08:00:00.5000000");
}

} // namespace
} // namespace kindling::test
