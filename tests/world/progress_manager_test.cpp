/*
 * Checks how ProgressManager ties a new game to the calendar, counts whole days from the start
 * moment and adds up play time. Days are read from the calendar's date, while play time grows with
 * the engine's scaled frames, so the tests move the two separately.
 */
#include "world/progress_manager.h"

#include "support/engine_fixture.h"
#include "world/test_calendar.h"
#include "world/time_utils.h"

namespace kindling::test {
namespace {

constexpr int64_t HOUR = 3600;
constexpr int64_t DAY = 24 * HOUR;

class ProgressManagerTest : public EngineTest {
protected:
    // Built with the fixture, before the test body, so a manager added there finds a calendar
    // already in the scene.
    Sky& calendar = AddStillSky(Make("Sky"));
};

TEST_F(ProgressManagerTest, CreationPutsTheCalendarAtTheStartOfANewGame) {
    // Moves the calendar well away from the start, so the next check can pass only if creating the
    // manager sets the date.
    calendar.SetDateTime(DateTime::FromCivil(2020, 1, 1));
    auto& progress = Make("Game").AddComponent<ProgressManager>();
    EXPECT_EQ(calendar.dateTime().ToString(), "2045-08-25 08:00:00");
    EXPECT_EQ(progress.progressData.TotalDays(), 0);
    EXPECT_EQ(ProgressManager::Instance(), &progress);
}

TEST_F(ProgressManagerTest, TotalDaysCountsWholeDaysFromTheStart) {
    auto& progress = Make("Game").AddComponent<ProgressManager>();
    struct Case {
        int64_t secondsFromStart;
        int days;
    };
    // The division by a day truncates: 10 days and 5 hours give 10, and one second more than a day
    // before the start gives -1, not -2.
    const Case cases[] = {
        {0, 0},
        {DAY - 1, 0},
        {DAY, 1}, // 2045-08-26 08:00:00
        {2 * DAY - 1, 1},
        {10 * DAY + 5 * HOUR, 10},
        // Before the start the count moves toward zero.
        {-1, 0},
        {-DAY + 1, 0},
        {-DAY, -1},
        {-DAY - 1, -1},
    };
    for (const Case& c : cases) {
        calendar.SetDateTime(StartPlusSeconds(c.secondsFromStart));
        EXPECT_EQ(progress.progressData.TotalDays(), c.days) << calendar.dateTime().ToString();
    }
    // One tick short of a whole day is still the day before.
    calendar.SetDateTime(StartPlusSeconds(DAY).AddTicks(-1));
    EXPECT_EQ(progress.progressData.TotalDays(), 0);
}

TEST_F(ProgressManagerTest, PlayTimeFollowsScaledTimeOnly) {
    auto& progress = Make("Game").AddComponent<ProgressManager>();
    RunFrames(60);
    EXPECT_NEAR(progress.progressData.totalLifeSeconds(), 60 * kFrameTime, 1e-4f);

    engine().time().SetTimeScale(0.0f);
    RunFrames(120);
    EXPECT_NEAR(progress.progressData.totalLifeSeconds(), 60 * kFrameTime, 1e-4f) << "paused time counts nothing";

    // At double speed 30 frames count as 60, which with the first 60 makes 120 frame times, or 2
    // s.
    engine().time().SetTimeScale(2.0f);
    RunFrames(30);
    EXPECT_NEAR(progress.progressData.totalLifeSeconds(), 120 * kFrameTime, 1e-4f);
}

TEST_F(ProgressManagerTest, PlayTimeKeepsCountingAfterHundredsOfHours) {
    auto& progress = Make("Game").AddComponent<ProgressManager>();
    const double hours150 = 150.0 * 3600.0; // a float sum of 1/60 s frames stops growing before this
    progress.progressData.SetTotalLifeSeconds(hours150);
    RunFrames(60);
    // At 540,000 s neighbouring floats are 0.0625 apart, so the value read back can be off by
    // about one such step; the tolerance of 0.07 allows for that.
    EXPECT_NEAR(progress.progressData.totalLifeSeconds() - static_cast<float>(hours150), 60 * kFrameTime, 0.07f);

    // Ten hours of frames, summed as the manager does, stay within a frame of the truth.
    ProgressData ten;
    // This is 2,160,000 additions, enough for a rounding error repeated in every frame to show.
    for (int frame = 0; frame < 10 * 3600 * 60; ++frame) {
        ten.AddLifeSeconds(kFrameTime);
    }
    EXPECT_NEAR(ten.totalLifeSeconds(), 36000.0f, 0.02f);
}

TEST_F(ProgressManagerTest, ANewSceneStartsPlayTimeAgain) {
    Make("Game").AddComponent<ProgressManager>();
    RunFrames(30);
    // Removes the first manager, so the new one must start from zero and take over Instance().
    engine().UnloadSceneObjects();
    RunFrames(1);
    auto& again = Make("Game").AddComponent<ProgressManager>();
    EXPECT_EQ(again.progressData.totalLifeSeconds(), 0.0f);
    EXPECT_EQ(ProgressManager::Instance(), &again);
}

using ProgressWithoutSky = EngineTest;

TEST_F(ProgressWithoutSky, WarnsAndCountsNoDaysUntilACalendarAppears) {
    auto& progress = Make("Game").AddComponent<ProgressManager>();
    // Read before any frame runs, so the warning has to come while the component is being added.
    EXPECT_EQ(
        log().warnings(),
        std::vector<std::string>{
            "ProgressManager on \"Game\": no calendar in the scene, the days survived stay 0 until one appears."});
    EXPECT_EQ(progress.progressData.TotalDays(), 0);

    Sky& late = AddStillSky(Make("Sky"));
    late.SetDateTime(StartPlusSeconds(3 * DAY));
    EXPECT_EQ(progress.progressData.TotalDays(), 3);
    // Unlike a calendar present at creation, this one must not be moved to the start of the game;
    // that would also bring the count back to 0.
    EXPECT_EQ(late.dateTime(), StartPlusSeconds(3 * DAY)) << "a calendar found later keeps its own moment";
}

} // namespace
} // namespace kindling::test
