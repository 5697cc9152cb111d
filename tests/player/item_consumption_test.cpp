/*
 * Checks how ItemConsumption applies an item's effects to the player. Consume first asks a gate of
 * three game seconds, then draws a whole number for each effect, adds hunger and thirst straight
 * to their meters and sends healing through the player's ChangeHealth, where armour can reduce it
 * and full health refuses it. It then plays the named sound, if there is one, and counts food in
 * the statistics. A refused call changes nothing.
 */
#include "player/item_consumption.h"

#include "platform/audio/audio_system.h"
#include "player/player_fixture.h"

#include <set>
#include <string>

namespace kindling::test {
namespace {

/// The item panel's side: one consume action, and the sounds the audio system played.
class ItemConsumptionTest : public PlayerTest {
protected:
    // A plain object, not a component. Its gate carries over from one Consume to the next within a
    // test.
    ItemConsumption consumption;
    // A reference to the audio system's own list, so it shows new playbacks without being fetched
    // again.
    const std::vector<Playback>& played = engine().System<AudioSystem>().playbacks();

    ItemConsumptionTest() {
        consumption.m_ConsumeVolume = 0.7f;
        engine().System<AudioSystem>().AddClip("Eat", 1.0f);
    }
    int foodConsumed() const { return analytics.analyticData->foodConsumed; }
};

/// Exactly `v` every time: the maximum is excluded.
ConsumableEffects::RandomInt Exactly(int v) {
    return {v, v + 1};
}

TEST_F(ItemConsumptionTest, FoodFeedsHealsThroughArmourAndCounts) {
    player.Hunger.Set(40);
    player.Thirst.Set(70);
    player.Health.Set(50);
    player.Defense.Set(50);
    ConsumableEffects stew;
    stew.hungerChange = Exactly(30);
    stew.thirstChange = Exactly(10);
    stew.healthChange = Exactly(20);
    stew.consumeSound = "Eat";

    ASSERT_TRUE(consumption.Consume(player, stew)) << "the first consumption is never held back";
    // No frame runs between setting the meters and reading them, so no drain blurs the exact
    // comparison.
    EXPECT_EQ(player.Hunger.Get(), 70.0f);
    EXPECT_EQ(player.Thirst.Get(), 80.0f);
    EXPECT_EQ(player.Health.Get(), 60.0f) << "+20 at defence 50 adds 10";
    EXPECT_EQ(foodConsumed(), 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip->name(), "Eat");
    EXPECT_EQ(played[0].volume, 0.7f);
    EXPECT_FALSE(played[0].positional);
}

TEST_F(ItemConsumptionTest, OneConsumptionEveryThreeSeconds) {
    ConsumableEffects water;
    water.thirstChange = Exactly(25);
    player.Thirst.Set(10);
    ASSERT_TRUE(consumption.Consume(player, water));
    // 2.9 s is just inside the gate; the 0.2 s further down brings the total to 3.1 s and opens
    // it.
    RunSeconds(2.9f);
    EXPECT_FALSE(consumption.Consume(player, water));
    EXPECT_EQ(player.Thirst.Get(), 35.0f) << "a refused drink changes nothing";
    RunSeconds(0.2f);
    EXPECT_TRUE(consumption.Consume(player, water));
    EXPECT_EQ(player.Thirst.Get(), 60.0f);
    // Water has no hunger change, and that is what keeps it out of the food count.
    EXPECT_EQ(foodConsumed(), 0) << "drinking is not eating";
    EXPECT_TRUE(played.empty()) << "no sound named, none played";

    // While the game is frozen the gate does not open.
    engine().time().SetTimeScale(0);
    // Ten real seconds pass but no game time, so the gate stays shut.
    RunFrames(600);
    EXPECT_FALSE(consumption.Consume(player, water));
}

TEST_F(ItemConsumptionTest, AConsumeSoundTheTablesLackIsAWarningNotASound) {
    ConsumableEffects soup;
    soup.hungerChange = Exactly(5);
    soup.consumeSound = "Slurp";
    // A missing clip does not undo the consumption: the call succeeds and leaves one warning.
    ASSERT_TRUE(consumption.Consume(player, soup));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{"ItemConsumption: no audio clip \"Slurp\" to play as the consume sound."}));
}

TEST_F(ItemConsumptionTest, MetersMayOverflowUntilTheNextUpdate) {
    ConsumableEffects melon;
    melon.hungerChange = Exactly(30);
    melon.thirstChange = Exactly(30);
    melon.healthChange = Exactly(10);
    ASSERT_TRUE(consumption.Consume(player, melon)) << "accepted even with health full";
    // The frame run by the fixture has already drained 0.07 / 60 from hunger. The 30 is added on
    // top without a cap, and the cap of 100 comes with the next frame's update.
    EXPECT_EQ(player.Hunger.Get(), 100 - 0.07f / 60 + 30);
    EXPECT_EQ(player.Thirst.Get(), 130.0f);
    EXPECT_EQ(player.Health.Get(), 100.0f);
    EXPECT_TRUE(heard.empty()) << "the heal at full health is refused";
    RunFrames(1);
    EXPECT_EQ(player.Hunger.Get(), 100.0f);
    EXPECT_EQ(player.Thirst.Get(), 100.0f);
}

TEST_F(ItemConsumptionTest, ValuesAreDrawnFromTheRangeMaximumExcluded) {
    ConsumableEffects berries;
    berries.hungerChange = ConsumableEffects::RandomInt{5, 8};
    std::set<float> seen;
    // With three equally likely values, 60 draws miss one of them less than once in a billion
    // runs.
    for (int i = 0; i < 60; ++i) {
        // Starting from zero makes the meter read exactly the number drawn.
        player.Hunger.SetAndDontUpdate(0);
        ASSERT_TRUE(consumption.Consume(player, berries));
        seen.insert(player.Hunger.Get());
        // Passes the three-second gate, or the next draw would be refused.
        RunSeconds(3.1f);
    }
    EXPECT_EQ(seen, (std::set<float>{5, 6, 7}));
    EXPECT_EQ(foodConsumed(), 60);
}

} // namespace
} // namespace kindling::test
