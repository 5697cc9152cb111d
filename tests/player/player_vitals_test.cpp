/*
 * Checks how the player's health, stamina, hunger and thirst change through hits, research,
 * running, hunger, sleep and restored saves. A test writes the meters on the player hub, then
 * sends a change with Hit or lets engine time run, and reads the meters back. The fixture's heard
 * list collects the health changes that reach the listeners, so it is cleared before a step whose
 * changes are counted from zero. Research completed in a test stays in force and alters the rates
 * of its later steps. Waiting times stop just short of a limit or just past it, so that both sides
 * are tested.
 */
#include "player/player_vitals.h"

#include "platform/audio/audio_system.h"
#include "player/player_fixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace kindling::test {
namespace {

using PlayerVitalsTest = PlayerTest;

// Armour scales the change first, and the listeners hear that amount; resistance then reduces
// damage only. A hit of 20 at defence 30 is heard as 14, and 14 x 0.9 = 12.6 leaves 87.4. With the
// two researched levels the factor is 0.87. Armour above 100 counts as 100, since otherwise 150
// would turn a hit of 20 into a heal of 10.
TEST_F(PlayerVitalsTest, HealthChangesThroughDefenceResistanceAndTheClamps) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float health;
        int defense;
        std::vector<std::string_view> researched;
        float delta;
        bool accepted;
        float healthAfter;
        float heardDelta; // what the listeners see in the record
    };
    const Case cases[] = {
        {"a hit through armour", 100, 30, {}, -20, true, 87.4f, -14},
        {"a hit without armour", 100, 0, {}, -20, true, 82, -20},
        {"researched resistance", 100, 30, {"Health 5", "Health 1"}, -20, true, 100 - 14 * 0.87f, -14},
        {"a heal is scaled by armour too", 50, 50, {}, 20, true, 60, 10},
        {"a heal is not resisted", 50, 0, {}, 20, true, 70, 20},
        {"a heal tops up at 100", 98, 0, {}, 5, true, 100, 5},
        {"a hit beyond what is left", 5, 0, {}, -50, true, 0, -50},
        {"full armour absorbs the hit", 100, 100, {}, -20, true, 100, 0},
        {"armour above 100 never heals on a hit", 100, 150, {}, -20, true, 100, 0},
        {"armour above 100 never hurts on a heal", 50, 150, {}, 20, true, 50, 0},
        {"no heal at full health", 100, 0, {}, 5, false, 100, 0},
        {"a dead body takes no damage", 0, 0, {}, -5, false, 0, 0},
        {"a dead body takes no healing", 0, 0, {}, 5, false, 0, 0},
        {"a record without a number", 50, 0, {}, NaN, false, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.Health.SetAndDontUpdate(c.health);
        player.Defense.Set(c.defense);
        // The whole set is replaced for each case, so the resistance researched in one row does
        // not carry over into the next.
        ResearchController::TechSet tech;
        for (std::string_view id : c.researched) {
            tech.emplace(id);
        }
        research.SetResearchedTech(std::move(tech));
        // Cleared after the setup, so that only the hit below can add a record.
        heard.clear();

        EXPECT_EQ(Hit(c.delta), c.accepted);
        EXPECT_FLOAT_EQ(player.Health.Get(), c.healthAfter);
        if (c.accepted) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_FLOAT_EQ(heard[0], c.heardDelta);
            // The sign bit is compared because full armour reduces a hit of -20 to negative zero,
            // which the float comparison above accepts as equal to zero.
            EXPECT_FALSE(std::signbit(heard[0]) != std::signbit(c.delta)) << "armour never flips a change";
        } else {
            EXPECT_TRUE(heard.empty()) << "a refused change reaches no listener";
        }
    }
}

TEST_F(PlayerVitalsTest, HealthRegeneratesAfterThePauseAtTheResearchedRate) {
    player.Health.Set(50);
    RunSeconds(1);
    EXPECT_NEAR(player.Health.Get(), 51, 0.05f) << "1 per second of game time with nothing researched";

    // The base resistance takes a tenth off the hit, and the measurement starts from the health
    // that is left.
    Hit(-10); // 9 after resistance
    const float hurt = player.Health.Get();
    RunSeconds(1.95f);
    EXPECT_FLOAT_EQ(player.Health.Get(), hurt) << "waits 2 s after damage";
    // Together with the 1.95 s before, 3 s have passed since the hit: 2 s of pause and 1 s of
    // regeneration at 1 per second.
    RunSeconds(1.05f);
    EXPECT_NEAR(player.Health.Get(), hurt + 1, 0.05f);

    research.MarkResearchComplete("Health 2");
    const float before = player.Health.Get();
    // The research raises the rate to 1.1 per second, so two seconds give 2.2.
    RunSeconds(2);
    EXPECT_NEAR(player.Health.Get(), before + 2.2f, 0.05f);

    player.Defense.Set(50);
    const float armoured = player.Health.Get();
    RunSeconds(2);
    EXPECT_NEAR(player.Health.Get(), armoured + 1.1f, 0.05f) << "armour halves the regeneration as every heal";

    // A full second of healing would overshoot, so the meter has to stop at exactly 100.
    player.Health.Set(99.99f);
    RunSeconds(1);
    EXPECT_EQ(player.Health.Get(), 100.0f);
}

TEST_F(PlayerVitalsTest, RunningTiresAndStaminaRefillsInRealTimeAfterItStops) {
    ASSERT_TRUE(player.Run.TryStart());
    // 19.9 s at 5 per second use 99.5 of the 100, and the next 0.2 s would take the meter below
    // zero if it were not held there.
    RunSeconds(19.9f);
    EXPECT_NEAR(player.Stamina.Get(), 0.5f, 0.05f) << "5 per second at the base rate";
    RunSeconds(0.2f);
    EXPECT_EQ(player.Stamina.Get(), 0.0f);

    player.Run.ForceStop();
    // The refused attempt still matters: the 2 s wait is counted from it.
    EXPECT_FALSE(player.Run.TryStart()) << "no running on an empty meter";
    RunSeconds(1.95f);
    EXPECT_EQ(player.Stamina.Get(), 0.0f) << "the refill waits 2 s after the last attempt to run";
    // 3 s after the attempt, one second of refill at 10 per second has been added.
    RunSeconds(1.05f);
    EXPECT_NEAR(player.Stamina.Get(), 10, 0.5f);

    // The refill counts real seconds: at half speed one second of game time refills twenty.
    engine().time().SetTimeScale(0.5f);
    // RunSeconds counts game time, so at half speed this is two real seconds: 10 + 2 x 10 = 30.
    RunSeconds(1);
    EXPECT_NEAR(player.Stamina.Get(), 30, 0.5f);
    engine().time().SetTimeScale(1);

    research.MarkResearchComplete("Metabolism 5");
    player.Stamina.Set(100);
    ASSERT_TRUE(player.Run.TryStart());
    RunSeconds(2);
    EXPECT_NEAR(player.Stamina.Get(), 93, 0.1f) << "3.5 per second with the last metabolism research";
}

TEST_F(PlayerVitalsTest, EveryJumpCostsStaminaDownToNothing) {
    player.Jump.AddStartTryer(Unowned([] { return true; })); // the movement controller's part
    player.Stamina.Set(50);
    ASSERT_TRUE(player.Jump.TryStart());
    // A jump costs 15. From 10 the meter stops at 0 and does not go to -5.
    EXPECT_EQ(player.Stamina.Get(), 35.0f);
    player.Stamina.Set(10);
    ASSERT_TRUE(player.Jump.TryStart());
    EXPECT_EQ(player.Stamina.Get(), 0.0f);
    EXPECT_TRUE(player.Jump.TryStart()) << "jumping is allowed whatever the stamina";
    EXPECT_EQ(player.Stamina.Get(), 0.0f);
}

TEST_F(PlayerVitalsTest, HeavyBreathingEveryElevenSecondsWhileOutOfBreath) {
    AudioSystem& audio = engine().System<AudioSystem>();
    vitals.m_BreathingHeavyAudio.SetSounds(
        {audio.AddClip("Breath 1", 1.5f), audio.AddClip("Breath 2", 1.5f), audio.AddClip("Breath 3", 1.5f)});
    // Counts the sounds played since the start of the test, so each expected number is a running
    // total.
    const auto breaths = [&audio] { return audio.playbacks().size(); };
    ASSERT_TRUE(player.Run.TryStart());
    RunSeconds(15);
    EXPECT_EQ(breaths(), 0u) << "not while stamina lasts";
    // 20.1 s of running empties the meter at 20 s, and the first breath follows at once without
    // waiting for a full period.
    RunSeconds(5.1f);
    EXPECT_EQ(breaths(), 1u);
    RunSeconds(10.8f);
    EXPECT_EQ(breaths(), 1u);
    // The first breath came at about 20 s and the next is due at about 31 s. The checks at 30.9 s
    // and 31.2 s stand on either side of it.
    RunSeconds(0.3f);
    EXPECT_EQ(breaths(), 2u);
    // 111 s hold ten more periods of 11 s, which brings the total from 2 to 12. The run is still
    // active, so stamina cannot refill in between.
    RunSeconds(11.1f * 10);
    ASSERT_EQ(breaths(), 12u);
    for (size_t i = 0; i < breaths(); ++i) {
        const Playback& breath = audio.playbacks()[i];
        EXPECT_FALSE(breath.positional);
        EXPECT_EQ(breath.source.get(), nullptr) << "the shared non-positional voice";
        EXPECT_FLOAT_EQ(breath.volume, 0.8f) << "the effects volume preference's default";
        if (i > 0) {
            EXPECT_NE(breath.clip, audio.playbacks()[i - 1].clip) << "never the one played last, breath " << i;
        }
    }

    player.Run.ForceStop();
    RunSeconds(3);
    EXPECT_GT(player.Stamina.Get(), 0.0f);
    // Longer than one 11 s period, so a breath that was still scheduled would have been counted.
    RunSeconds(20);
    EXPECT_EQ(breaths(), 12u) << "quiet once the refill runs";
}

TEST_F(PlayerVitalsTest, AnEmptyStomachHurtsEveryPeriodUntilFoodArrives) {
    RunSeconds(10);
    // Hunger falls by 0.07 per second, so 99.3 is left after ten seconds.
    EXPECT_NEAR(player.Hunger.Get(), 100 - 0.07f * 10, 0.01f);
    EXPECT_EQ(player.Thirst.Get(), 100.0f) << "thirst never falls by itself";

    player.Hunger.Set(0);
    // The first hit lands on the first frame with an empty meter; the following ones come every 3
    // s.
    RunFrames(1);
    EXPECT_EQ(Heard(-3), 1);
    RunSeconds(2.9f);
    EXPECT_EQ(Heard(-3), 1);
    RunSeconds(0.2f);
    EXPECT_EQ(Heard(-3), 2);
    // About 12.1 s after the first hit, the hits have fallen at 0, 3, 6, 9 and 12 s, which makes
    // five.
    RunSeconds(9);
    EXPECT_EQ(Heard(-3), 5);
    // Each hit of 3 costs 2.7 after resistance. Of the 3 s between two hits, 2 are spent in the
    // regeneration pause and 1 heals, so the result is 100 - 13.5 + 4 = 90.5.
    EXPECT_NEAR(player.Health.Get(), 100 - 5 * 2.7f + 4 * 1.0f, 0.3f)
        << "3 a hit less resistance, about a second of regeneration between two";

    player.Hunger.Set(20);
    // Ten seconds would cover three more hits if eating had not ended the starvation.
    RunSeconds(10);
    EXPECT_EQ(Heard(-3), 5);

    // A meter pushed above full comes back to 100 on the next update.
    player.Hunger.Set(130);
    player.Thirst.Set(130);
    RunFrames(1);
    EXPECT_EQ(player.Hunger.Get(), 100.0f);
    EXPECT_EQ(player.Thirst.Get(), 100.0f);
}

TEST_F(PlayerVitalsTest, PausingStopsTheWholeMetabolismButNotDamage) {
    enum class Pause { StopMetabolism, TimeScaleZero };
    // Both ways of pausing must behave alike, so the same checks run for each of them.
    for (const Pause pause : {Pause::StopMetabolism, Pause::TimeScaleZero}) {
        SCOPED_TRACE(pause == Pause::StopMetabolism ? "metabolism stopped" : "time scale 0");
        player.Health.Set(50);
        player.Stamina.Set(50);
        player.Hunger.Set(0);
        player.Run.ForceStop();
        RunSeconds(4); // regeneration free, one starvation hit behind us
        heard.clear();
        const float health = player.Health.Get();
        const float stamina = player.Stamina.Get();

        if (pause == Pause::StopMetabolism) {
            PlayerVitals::Instance()->StopMetabolism();
        } else {
            engine().time().SetTimeScale(0);
        }
        // Counted in frames because game time does not advance at time scale 0, so waiting for
        // game seconds would not end.
        RunFrames(600);
        EXPECT_EQ(player.Health.Get(), health);
        EXPECT_EQ(player.Stamina.Get(), stamina);
        EXPECT_EQ(player.Hunger.Get(), 0.0f);
        EXPECT_TRUE(heard.empty()) << "no starvation, no regeneration";

        // Forced, so the run is active whatever the start tryers would say, and the stamina check
        // really covers a running player.
        player.Run.ForceStart();
        RunFrames(60);
        EXPECT_EQ(player.Stamina.Get(), stamina) << "running costs nothing while paused";
        player.Run.ForceStop();

        EXPECT_TRUE(Hit(-10));
        EXPECT_FLOAT_EQ(player.Health.Get(), health - 9) << "damage still arrives";

        // Both pauses are lifted in either pass, so the second pass starts from a running
        // metabolism and normal time.
        PlayerVitals::Instance()->ResumeMetabolism();
        engine().time().SetTimeScale(1);
        // Long enough for the 2 s stamina wait and for a 3 s starvation period. The hit of 10
        // above is also in the list, but only records of -3 are counted.
        RunSeconds(3.5f);
        EXPECT_GT(player.Stamina.Get(), stamina);
        EXPECT_GE(Heard(-3), 1) << "starving again";
    }
}

TEST_F(PlayerVitalsTest, SleepingRestoresHealthThroughArmour) {
    player.Health.Set(40);
    player.Sleep.ForceStart();
    player.Sleep.ForceStop();
    EXPECT_EQ(player.Health.Get(), 100.0f);

    player.Health.Set(40);
    player.Defense.Set(50);
    player.Sleep.ForceStart();
    player.Sleep.ForceStop();
    // Armour of 50 halves the heal of 100, so 40 + 50 = 90. Without armour the same heal is cut
    // off at 100.
    EXPECT_EQ(player.Health.Get(), 90.0f);
}

TEST_F(PlayerVitalsTest, SavedVitalsAreHeldWithinTheMeters) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The order is health, stamina, thirst, hunger, for both the input and the expected values.
    // Finite and infinite values are clamped to 0 to 100, and a value that is not a number becomes
    // a full meter.
    struct Case {
        float health, stamina, thirst, hunger;
        float expected[4];
    };
    const Case cases[] = {
        {80, 60, 40, 20, {80, 60, 40, 20}},
        {120, -5, 1000, -inf, {100, 0, 100, 0}},
        {NaN, NaN, inf, NaN, {100, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        vitals.SetPlayerVital(c.health, c.stamina, c.thirst, c.hunger);
        PlayerEventHandler* saved = vitals.GetPlayerVital();
        ASSERT_EQ(saved, &player);
        EXPECT_EQ(saved->Health.Get(), c.expected[0]);
        EXPECT_EQ(saved->Stamina.Get(), c.expected[1]);
        EXPECT_EQ(saved->Thirst.Get(), c.expected[2]);
        EXPECT_EQ(saved->Hunger.Get(), c.expected[3]);
    }
    EXPECT_TRUE(heard.empty()) << "restoring asks no tryer";

    // A saved health of 0 is a death: the change listeners run, and the body is dead for the vitals.
    std::vector<float> healthSeen;
    player.Health.AddChangeListener(Unowned([this, &healthSeen] { healthSeen.push_back(player.Health.Get()); }));
    vitals.SetPlayerVital(0, 50, 50, 50);
    EXPECT_EQ(healthSeen, std::vector<float>{0});
    // This is a heal, and it is refused because health is 0.
    EXPECT_FALSE(Hit(50));
}

TEST_F(PlayerVitalsTest, TheFirstPlayerVitalsStayAndSurviveNothingButTheirScene) {
    ASSERT_EQ(PlayerVitals::Instance(), &vitals);

    GameObject& second = Make("Male_Player");
    // Held as a Ref so that it can be tested after the object is destroyed, which a plain C++
    // reference could not do.
    const Ref<PlayerEventHandler> secondHub = &second.AddComponent<PlayerEventHandler>();
    second.AddComponent<PlayerVitals>();
    RunFrames(1);
    EXPECT_FALSE(secondHub) << "a second player's vitals destroy their whole object";
    EXPECT_EQ(PlayerVitals::Instance(), &vitals);
    EXPECT_TRUE(Hit(-10)) << "the first still decides";

    // Reloading the game scene: the old player goes, the new one's vitals take the place and run.
    engine().UnloadSceneObjects();
    RunFrames(1);
    EXPECT_EQ(PlayerVitals::Instance(), nullptr);
    GameObject& reloaded = Make("Male_Player");
    // The fixture's player went with the scene, so from here on the test talks to the new hub
    // directly and not through Hit.
    auto& hub = reloaded.AddComponent<PlayerEventHandler>();
    auto& fresh = reloaded.AddComponent<PlayerVitals>();
    RunFrames(1);
    ASSERT_TRUE(reloaded.alive());
    EXPECT_EQ(PlayerVitals::Instance(), &fresh);
    EXPECT_TRUE(hub.ChangeHealth.Try(std::make_shared<HealthEventData>(-10)));
    EXPECT_FLOAT_EQ(hub.Health.Get(), 91);
    EXPECT_TRUE(hub.Run.TryStart());
    // A second of running takes 5 stamina, which shows that the new vitals are updated as well as
    // answering changes.
    RunSeconds(1);
    EXPECT_NEAR(hub.Stamina.Get(), 95, 0.1f);
}

using PlayerVitalsAlone = EngineTest;

TEST_F(PlayerVitalsAlone, WithoutAPlayerHubTheyLogAndStandDown) {
    auto& vitals = Make("Stray").AddComponent<PlayerVitals>();
    // Two frames but one expected message: the vitals are disabled after the first report and do
    // not repeat it.
    RunFrames(2);
    EXPECT_EQ(log().errors(), std::vector<std::string>{"PlayerVitals on \"Stray\": no player hub on the object or "
                                                       "above it, the vitals are disabled."});
    EXPECT_FALSE(vitals.enabled());
}

} // namespace
} // namespace kindling::test
