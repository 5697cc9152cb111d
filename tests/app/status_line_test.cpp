/*
 * Checks the text StatusLine builds from an engine's present state: clock, frame and object count
 * first, then the player's meters, position and look, then the time of day. The tests add a
 * player, a sky, both or neither, and compare the whole line, so a part whose source is absent has
 * to vanish together with its label.
 */
#include "app/status_line.h"

#include "events/player_event_handler.h"
#include "platform/sky/sky.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

class StatusLineTest : public EngineTest {
protected:
    PlayerEventHandler& AddPlayer() {
        GameObject& object = Make("Male_Player");
        object.transform().SetPosition({1.5f, 2.0f, -3.25f});
        return object.AddComponent<PlayerEventHandler>();
    }
    // The sky's own clock is stopped before the time is set, so the time shown is the one given.
    Sky& AddSky(DateTime at) {
        Sky& sky = Make("Sky").AddComponent<Sky>();
        sky.SetProgressTime(false);
        sky.SetDateTime(at);
        return sky;
    }
};

TEST_F(StatusLineTest, WithoutAPlayerOrSkyOnlyTheClockAndTheObjects) {
    RunFrames(60);
    EXPECT_EQ(StatusLine(engine()), "[t=1.00s frame=60 objects=0]");
    // The new object is counted at once, without a frame in between.
    Make("Rock");
    EXPECT_EQ(StatusLine(engine()), "[t=1.00s frame=60 objects=1]");
}

TEST_F(StatusLineTest, ShowsThePlayersMetersAndPositionAndTheTimeOfDay) {
    PlayerEventHandler& player = AddPlayer();
    player.Health.Set(87.4f);
    player.Stamina.Set(0.0f);
    // 12.345 has to print as 12.35, rounded and not cut off. Thirst is left alone and shows its
    // starting value of 100.
    player.Hunger.Set(12.345f);
    EXPECT_EQ(StatusLine(engine()), "[t=0.00s frame=0 objects=1] health=87.40 stamina=0.00 hunger=12.35 thirst=100.00 "
                                    "position=(1.50, 2.00, -3.25) look=(0.00, 0.00, 0.00)");

    // Seconds are dropped, not rounded: 7:05:59 shows as 07:05, with both parts padded to two
    // digits.
    AddSky(DateTime::Make(2045, 8, 25, 7, 5, 59));
    EXPECT_EQ(StatusLine(engine()), "[t=0.00s frame=0 objects=2] health=87.40 stamina=0.00 hunger=12.35 thirst=100.00 "
                                    "position=(1.50, 2.00, -3.25) look=(0.00, 0.00, 0.00) time=07:05");
}

TEST_F(StatusLineTest, ASkyWithoutAPlayerShowsTheTime) {
    AddSky(DateTime::Make(2045, 8, 25, 23, 59, 0));
    EXPECT_EQ(StatusLine(engine()), "[t=0.00s frame=0 objects=1] time=23:59");
}

TEST_F(StatusLineTest, ADestroyedPlayerLeavesTheLine) {
    PlayerEventHandler& player = AddPlayer();
    ASSERT_NE(StatusLine(engine()).find("health="), std::string::npos);
    // The line is read again after one more frame, by which time the player is gone from both the
    // count and the meters. That frame of 1/60 s prints as 0.02.
    engine().Destroy(player.gameObject());
    RunFrames(1);
    EXPECT_EQ(StatusLine(engine()), "[t=0.02s frame=1 objects=0]");
}

} // namespace
} // namespace kindling::test
