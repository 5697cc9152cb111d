// The shipped City's zombie, brought behind the barrier in front of the idle player: it sees the player over the
// barrier, runs round it and hits until the player's health falls; then the player kills it.

#include "app/runner.h"
#include "creatures/entity_vitals.h"
#include "creatures/ragdoll.h"
#include "events/ai_event_handler.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "frontend/analytic_manager.h"
#include "items/loot_object.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "scenarios/city_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kindling::test {
namespace {

class CityCreatures : public CityTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenCity(1));
        player = GameController::LocalPlayer();
        ASSERT_NE(player, nullptr);
        for (const Ref<GameObject>& root : engine().System<SceneManager>().sceneRoots()) {
            if (root && root->name() == "Zombie") {
                zombie = root.get();
            }
        }
        ASSERT_NE(zombie, nullptr);
    }

    PlayerEventHandler* player = nullptr;
    GameObject* zombie = nullptr;
};

TEST_F(CityCreatures, TheZombieRunsRoundTheBarrierHitsThePlayerAndDiesIntoLoot) {
    // Behind the barrier (20 wide at z = 5), clear of the boulder, facing the player at (0, 0, -6).
    zombie->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    ASSERT_TRUE(zombie->GetComponent<NavMeshAgent>()->Warp({-2, 0, 9}));
    bool wentRound = false;
    for (int frame = 0; frame < 60 * 40 && player->Health.Get() == 100.0f; ++frame) {
        RunFrames(1);
        const Vector3 at = zombie->transform().position();
        ASSERT_FALSE(std::fabs(at.x) < 10.0f && std::fabs(at.z - 5.0f) < 0.5f)
            << "through the barrier at " << at.ToString();
        wentRound = wentRound || (std::fabs(at.x) > 10.0f && at.z < 5.5f);
    }
    EXPECT_TRUE(wentRound);
    ASSERT_LT(player->Health.Get(), 100.0f) << "the zombie hits";
    const float hurt = player->Health.Get();
    RunSeconds(3);
    EXPECT_LT(player->Health.Get(), hurt) << "and goes on hitting";

    // The player strikes back until it falls.
    auto* hub = zombie->GetComponent<AIEventHandler>();
    Ref<GameObject> body = zombie;
    while (hub->Health.Get() > 0.0f) {
        hub->ChangeHealth.Try(std::make_shared<HealthEventData>(-30.0f, player));
    }
    RunFrames(1);
    EXPECT_EQ(AnalyticManager::instance()->analyticData->killCount, 1);
    EXPECT_TRUE(zombie->GetComponent<LootObject>()->enabled()) << "the body can be looted";
    Ragdoll* ragdoll = zombie->GetComponent<Ragdoll>();
    ASSERT_FALSE(ragdoll->Bones().empty());
    EXPECT_FALSE(ragdoll->Bones().front()->isKinematic()) << "it falls";
    const float health = player->Health.Get();
    RunSeconds(4);
    EXPECT_TRUE(ragdoll->Bones().front()->isKinematic()) << "and freezes";
    EXPECT_GE(player->Health.Get(), health) << "a dead zombie hits no more";
    RunSeconds(57);
    EXPECT_FALSE(body) << "gone a minute after its death";
    EXPECT_EQ(AnalyticManager::instance()->analyticData->killCount, 1);
}

} // namespace
} // namespace kindling::test
