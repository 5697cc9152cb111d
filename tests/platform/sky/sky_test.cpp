/*
 * Checks calendar arithmetic on tick counts, then the in-game clock and the events it raises. The
 * fixture starts the clock at 08:00 and has each event append a line to one journal, so a test can
 * compare which events came and in what order. Time moves either by a direct Advance or by running
 * engine frames, and both paths are expected to end in the same events. Tests that go through
 * several stages clear the journal between them.
 */
#include "platform/sky/sky.h"
#include "support/engine_fixture.h"

#include <tuple>

namespace kindling::test {
namespace {

TEST(DateTimeTest, CalendarArithmetic) {
    const DateTime start = DateTime::Make(2045, 8, 25, 8, 0, 0, DateTimeKind::Utc);
    // 27630 days lie between 1970-01-01 and 2045-08-25: 27630 * 86400 + 8 * 3600 = 2387260800.
    EXPECT_EQ((start.ticks - DateTime::UNIX_EPOCH_TICKS) / DateTime::TICKS_PER_SECOND, 2387260800);
    EXPECT_EQ(start.ToString(), "2045-08-25 08:00:00");
    EXPECT_EQ(DateTime().ToString(), "0001-01-01 00:00:00");
    EXPECT_EQ(DateTime(DateTime::UNIX_EPOCH_TICKS).ToString(), "1970-01-01 00:00:00");

    const DateTime leap = DateTime::Make(2024, 2, 28, 23, 59, 59).AddSeconds(1);
    EXPECT_EQ(leap.ToString(), "2024-02-29 00:00:00");
    EXPECT_EQ(leap.AddDays(1).ToString(), "2024-03-01 00:00:00");
    // Results outside the calendar are clamped: five days past the last second of 9999 gives
    // MAX_TICKS, and a billion hours back gives tick 0.
    EXPECT_EQ(DateTime::Make(9999, 12, 31, 23, 59, 59).AddDays(5).ticks, DateTime::MAX_TICKS);
    EXPECT_EQ(start.AddHours(-1e9).ticks, 0);
    EXPECT_EQ(start.year(), 2045);
    EXPECT_EQ(start.month(), 8);
    EXPECT_EQ(start.day(), 25);

    DateTime out = start;
    // The rows cover a common year, a century not divisible by 400, a month past 12, the years on
    // either side of 1 to 9999, and a 30-day month.
    for (const auto& [y, m, d] : std::vector<std::tuple<int, int, int>>{
             {2023, 2, 29}, {1900, 2, 29}, {2000, 13, 1}, {0, 1, 1}, {10000, 1, 1}, {2000, 4, 31}}) {
        EXPECT_FALSE(DateTime::TryMake(y, m, d, 0, 0, 0, out)) << y << "-" << m << "-" << d;
    }
    EXPECT_FALSE(DateTime::TryMake(2000, 1, 1, 24, 0, 0, out));
    // A refused date leaves the output as it was.
    EXPECT_EQ(out, start);
    EXPECT_TRUE(DateTime::TryMake(2000, 2, 29, 0, 0, 0, out));
}

class SkyTest : public EngineTest {
protected:
    SkyTest() : sky(Make("Sky").AddComponent<Sky>()) {
        sky.SetDateTime(DateTime::Make(2045, 8, 25, 8));
        // The listener reads the clock during the event, so these entries also check that it
        // already shows the hour being announced.
        sky.onHourPassed.Add(Unowned([this] { journal.push_back("hour " + std::to_string(sky.dateTime().hour())); }));
        sky.onDayPassed.Add(Unowned([this] { journal.push_back("day " + std::to_string(sky.dateTime().day())); }));
        sky.onNightStarted.Add(Unowned([this] { journal.push_back("night"); }));
        sky.onDayStarted.Add(Unowned([this] { journal.push_back("morning"); }));
    }
    Sky& sky;
    std::vector<std::string> journal;
};

TEST_F(SkyTest, OneEventPerHourPassedEvenWithinOneFrame) {
    sky.Advance(30 * 60);
    EXPECT_TRUE(journal.empty());
    sky.Advance(3.5 * 3600); // 08:30 -> 12:00 in one step
    EXPECT_EQ(journal, (std::vector<std::string>{"hour 9", "hour 10", "hour 11", "hour 12"}));
    EXPECT_EQ(sky.dateTime().ToString(), "2045-08-25 12:00:00");

    journal.clear();
    sky.SetDateTime(DateTime::Make(2045, 8, 25, 17, 10)); // setting by hand raises nothing
    EXPECT_TRUE(journal.empty());
    // 17:10 plus 14 hours is 07:10 the next day, which crosses 14 full hours. Where events
    // coincide, the hour comes first, then night, day or morning.
    sky.Advance(14 * 3600);
    EXPECT_EQ(journal, (std::vector<std::string>{"hour 18", "night", "hour 19", "hour 20", "hour 21", "hour 22",
                                                 "hour 23", "hour 0", "day 26", "hour 1", "hour 2", "hour 3", "hour 4",
                                                 "hour 5", "hour 6", "morning", "hour 7"}));
    EXPECT_EQ(sky.dateTime().ToString(), "2045-08-26 07:10:00");
}

TEST_F(SkyTest, NightQueryAndTimeOfDay) {
    // Night wraps past midnight: hour 18 already belongs to it, hour 6 no longer does.
    const std::vector<std::pair<int, bool>> cases{{5, true},   {6, false}, {12, false},
                                                  {17, false}, {18, true}, {0, true}};
    for (const auto& [hour, night] : cases) {
        sky.SetDateTime(DateTime::Make(2045, 8, 25, hour));
        EXPECT_EQ(sky.IsNight(), night) << hour;
    }
    sky.SetDateTime(DateTime::Make(2045, 8, 25, 18, 30));
    EXPECT_FLOAT_EQ(sky.hourOfDay(), 18.5f);
    EXPECT_FLOAT_EQ(sky.normalizedTimeOfDay(), 18.5f / 24.0f);
    sky.SetNightHours(20, 4);
    EXPECT_FALSE(sky.IsNight());
}

TEST_F(SkyTest, TimePassesWithGameTimeAtTheDayLength) {
    // 1800 s a day: 48 in-game seconds per second, so 75 seconds make an hour.
    RunSeconds(74.9f);
    // 74.9 s * 48 = 3595.2 in-game seconds, 4.8 short of the hour; the next 0.2 s adds 9.6 and
    // crosses it.
    EXPECT_TRUE(journal.empty());
    RunSeconds(0.2f);
    EXPECT_EQ(journal, (std::vector<std::string>{"hour 9"}));
    EXPECT_EQ(sky.dateTime().hour(), 9);
    EXPECT_EQ(sky.dateTime().minute(), 0);

    // A day of 2.4 s: a frame of a quarter second spans two and a half hours.
    journal.clear();
    // 24 hours in 2.4 s is 10 hours a second, so 0.25 s moves the clock from 09:00 to 11:30.
    sky.SetDayLength(2.4f);
    engine().Tick(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"hour 10", "hour 11"}));
    EXPECT_EQ(sky.dateTime().hour(), 11);
    EXPECT_EQ(sky.dateTime().minute(), 30);

    const DateTime before = sky.dateTime();
    engine().time().SetTimeScale(0.0f);
    RunFrames(100);
    EXPECT_EQ(sky.dateTime(), before);
    // The scale goes back to 1 so that the progress flag alone holds the clock in the second half.
    engine().time().SetTimeScale(1.0f);
    sky.SetProgressTime(false);
    RunFrames(100);
    EXPECT_EQ(sky.dateTime(), before);
}

TEST_F(SkyTest, AListenerThatSetsTheClockEndsThePassage) {
    // Added after the journal's listener, so "hour 10" is written before the clock jumps. The
    // three hours still left of the five are dropped, not added to the new date.
    sky.onHourPassed.Add(Unowned([this] {
        if (sky.dateTime().hour() == 10) {
            sky.SetDateTime(DateTime::Make(2050, 1, 1, 3));
        }
    }));
    sky.Advance(5 * 3600);
    EXPECT_EQ(journal, (std::vector<std::string>{"hour 9", "hour 10"}));
    EXPECT_EQ(sky.dateTime().ToString(), "2050-01-01 03:00:00");
}

} // namespace
} // namespace kindling::test
