// The shipped City, built from the shipped data as the program builds it, left to idle for a few in-game minutes.

#include "app/runner.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "frontend/analytic_manager.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "player/player_vitals.h"
#include "research/research_controller.h"
#include "rules/balance_manager.h"
#include "rules/static_values.h"
#include "scenarios/city_fixture.h"
#include "world/progress_manager.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

class CityScenario : public CityTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenCity(1));
        player = GameController::LocalPlayer();
        ASSERT_NE(player, nullptr);
    }

    /// Runs `seconds` of game time and checks that hunger fell by the balance rate over them (and nothing else moved).
    void ExpectHungerFallsFor(float seconds) {
        const float before = player->Hunger.Get();
        const double start = engine().time().timeAsDouble();
        RunSeconds(seconds);
        const double elapsed = engine().time().timeAsDouble() - start;
        const float rate = BalanceManager::Player::HungerDepletionRate();
        // The meter loses a little to float rounding frame by frame; research steps differ by far more than 1%.
        const double fall = rate * elapsed;
        EXPECT_NEAR(player->Hunger.Get(), before - fall, 0.01 * fall) << "at rate " << rate;
        EXPECT_EQ(player->Thirst.Get(), 100.0f);
        EXPECT_EQ(player->Stamina.Get(), 100.0f);
        EXPECT_EQ(player->Health.Get(), 100.0f);
    }

    PlayerEventHandler* player = nullptr;
};

TEST_F(CityScenario, TheCityHoldsOnePlayerWithItsVitalsAndTheGamesManagers) {
    EXPECT_EQ(player->gameObject().name(), "Male_Player");
    EXPECT_EQ(player->gameObject().tag(), "Player");
    ASSERT_NE(PlayerVitals::Instance(), nullptr);
    EXPECT_EQ(&PlayerVitals::Instance()->gameObject(), &player->gameObject());
    EXPECT_NE(ResearchController::Instance(), nullptr);
    EXPECT_NE(ProgressManager::Instance(), nullptr);
    EXPECT_NE(AnalyticManager::instance(), nullptr);
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());

    // Statistics know the player by its object name.
    AnalyticManager::SetLastKnownHitter("Zombie", player->gameObject().name());
    EXPECT_EQ(AnalyticManager::instance()->analyticData->lastKnownHitter, "Zombie");
}

TEST_F(CityScenario, HungerFallsAsTheBalanceSaysAndStandsStillWhilePaused) {
    ExpectHungerFallsFor(120.0f);
    EXPECT_NEAR(player->Hunger.Get(), 100.0f - 0.07f * 120.0f, 0.05) << "the base rate: nothing is researched";

    // Research of the City's own registry slows it.
    const float baseRate = BalanceManager::Player::HungerDepletionRate();
    ResearchController::Instance()->MarkResearchComplete(StaticValues::Technology::CAT02_SUB02_TECH02);
    ASSERT_LT(BalanceManager::Player::HungerDepletionRate(), baseRate);
    ExpectHungerFallsFor(60.0f);

    // Paused: the clock stands and so does the metabolism, and play time does not accrue.
    const float hunger = player->Hunger.Get();
    const float played = ProgressManager::Instance()->progressData.totalLifeSeconds();
    engine().time().SetTimeScale(0.0f);
    RunFrames(60 * 60);
    EXPECT_EQ(player->Hunger.Get(), hunger);
    EXPECT_EQ(ProgressManager::Instance()->progressData.totalLifeSeconds(), played);

    engine().time().SetTimeScale(1.0f);
    ExpectHungerFallsFor(30.0f);
}

} // namespace
} // namespace kindling::test
