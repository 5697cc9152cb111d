/*
 * Checks the static counting calls of AnalyticManager, which look up the current instance and
 * write into the record its analyticData points to. Without an instance or a record the calls do
 * nothing and log nothing. The fixture creates a manager before each test body, so a further one
 * is a duplicate and destroys its object, until the first is destroyed. Life time is not counted
 * here but read from the ProgressManager.
 */
#include "frontend/analytic_manager.h"

#include "support/engine_fixture.h"
#include "world/progress_manager.h"

namespace kindling::test {
namespace {

class AnalyticManagerTest : public EngineTest {
protected:
    // Initialised after the EngineTest base, so the engine behind Make already exists. This
    // manager is the instance that the static calls reach.
    AnalyticManager& manager = Make("Analytics").AddComponent<AnalyticManager>();
    // Looks the record up on each call, so it follows a test that swaps analyticData. It must not
    // be called while that pointer is null.
    AnalyticData& data() { return *manager.analyticData; }
};

TEST_F(AnalyticManagerTest, ANewRecordCountsNothing) {
    const AnalyticData& d = data();
    EXPECT_EQ(d.lastKnownHitter, "Nothing");
    EXPECT_EQ((std::array{d.treeChopped, d.oreMined, d.foodConsumed, d.killCount, d.itemCrafted, d.objectPlaced}),
              (std::array{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(d.walkDistance, 0.0f);
    EXPECT_FALSE(d.haveUsedLight);
}

TEST_F(AnalyticManagerTest, MineablesCountByTheirExactObjectName) {
    struct Case {
        const char* name;
        int trees;
        int ore;
    };
    // Matching is exact in case and suffix. The tree counts only with one "(Clone)", while the
    // rocks count only without it.
    const Case cases[] = {
        {"Empty Tree(Clone)", 1, 0}, {"Rock_Metal", 0, 1},        {"Rock_Normal", 0, 1},
        {"Empty Tree", 0, 0},        {"empty tree(clone)", 0, 0}, {"Empty Tree(Clone)(Clone)", 0, 0},
        {"Rock_Metal(Clone)", 0, 0}, {"Rock_Sulfur", 0, 0},       {"", 0, 0},
    };
    for (const Case& c : cases) {
        // A new record per case makes the expected numbers absolute counts instead of running
        // totals.
        manager.analyticData = std::make_shared<AnalyticData>();
        AnalyticManager::AddMineableObject(c.name);
        EXPECT_EQ(data().treeChopped, c.trees) << '"' << c.name << '"';
        EXPECT_EQ(data().oreMined, c.ore) << '"' << c.name << '"';
    }
}

TEST_F(AnalyticManagerTest, OnlyHitsOnThePlayerNameTheSuspect) {
    // Sets a known suspect first, so that a hit wrongly accepted in the loop would show as
    // "Bandit".
    AnalyticManager::SetLastKnownHitter("Zombie(Clone)", "Male_Player");
    EXPECT_EQ(data().lastKnownHitter, "Zombie(Clone)");
    for (const char* victim : {"Deer(Clone)", "Male_Player(Clone)", "male_player", ""}) {
        AnalyticManager::SetLastKnownHitter("Bandit", victim);
        EXPECT_EQ(data().lastKnownHitter, "Zombie(Clone)") << '"' << victim << '"';
    }
}

TEST_F(AnalyticManagerTest, CountersRiseOneAtATime) {
    for (int i = 0; i < 3; ++i) {
        AnalyticManager::FoodConsumed();
        AnalyticManager::AddKillCount();
        AnalyticManager::ItemCrafted();
    }
    AnalyticManager::AddObjectPlaced();
    AnalyticManager::HaveUsedLight();
    // The second call must change nothing, since the light is a flag and not a counter.
    AnalyticManager::HaveUsedLight();
    const AnalyticData& d = data();
    EXPECT_EQ((std::array{d.foodConsumed, d.killCount, d.itemCrafted, d.objectPlaced}), (std::array{3, 3, 3, 1}));
    EXPECT_TRUE(d.haveUsedLight);
}

TEST_F(AnalyticManagerTest, TheFirstManagerStaysAndLaterCopiesDestroyTheirObject) {
    data().killCount = 4;
    GameObject& later = Make("Analytics");
    auto& second = later.AddComponent<AnalyticManager>();
    // The duplicate destroys its object while being added, so both references already report dead
    // before a frame has run.
    EXPECT_FALSE(later.alive());
    EXPECT_FALSE(second.alive());
    EXPECT_EQ(AnalyticManager::instance(), &manager);

    // It outlives the game scene, with its record.
    engine().UnloadSceneObjects();
    RunFrames(1);
    ASSERT_EQ(AnalyticManager::instance(), &manager);
    // The count goes from the 4 set at the start to 5, which shows that the record survived the
    // unload along with the manager.
    AnalyticManager::AddKillCount();
    EXPECT_EQ(data().killCount, 5);

    // Once it is gone, the next one takes its place. A manager made from a template counts into a fresh record of
    // its own, not into the template's.
    GameObject& templateObject = Make("Analytics Template");
    // Must come before AddComponent. An inactive manager does not compete for the instance, so it
    // is neither destroyed as a duplicate now nor taken as the instance when the first one goes.
    templateObject.SetActive(false);
    auto& templateManager = templateObject.AddComponent<AnalyticManager>();
    templateManager.analyticData->killCount = 7;
    engine().Destroy(manager.gameObject());
    EXPECT_EQ(AnalyticManager::instance(), nullptr);

    GameObject& copy = engine().Instantiate(templateObject);
    copy.SetActive(true);
    AnalyticManager* next = AnalyticManager::instance();
    ASSERT_EQ(next, copy.GetComponent<AnalyticManager>());
    ASSERT_NE(next->analyticData, nullptr);
    // If the copy shared the template's pointer, counting in one would change the other, and the
    // count below would read 7 instead of 0.
    EXPECT_NE(next->analyticData, templateManager.analyticData);
    EXPECT_EQ(next->analyticData->killCount, 0);
}

TEST_F(AnalyticManagerTest, CountingWithoutARecordIsSkipped) {
    // The instance remains and only its record is gone, so this covers a different guard from the
    // tests without a manager.
    manager.analyticData = nullptr;
    AnalyticManager::AddKillCount();
    AnalyticManager::AddMineableObject("Rock_Metal");
    AnalyticManager::SetLastKnownHitter("Wolf", "Male_Player");
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(AnalyticManagerTest, LifeTimeComesFromTheProgressRecord) {
    EXPECT_EQ(data().totalLifeSeconds(), 0.0f) << "no progress record yet";
    auto& progress = Make("Progress").AddComponent<ProgressManager>();
    progress.progressData.SetTotalLifeSeconds(90.0);
    // The same record read 0 before, so the value is fetched from the progress data on each call:
    // 90 seconds, or 90 / 60 = 1.5 minutes.
    EXPECT_FLOAT_EQ(data().totalLifeSeconds(), 90.0f);
    EXPECT_FLOAT_EQ(data().totalLifeMinutes(), 1.5f);
}

using AnalyticsAbsent = EngineTest;

// Uses the plain engine fixture, so no manager exists until the end of the test.
TEST_F(AnalyticsAbsent, EveryCountIsSkippedSilently) {
    EXPECT_EQ(AnalyticManager::instance(), nullptr);
    AnalyticManager::SetLastKnownHitter("Wolf", "Male_Player");
    AnalyticManager::AddMineableObject("Empty Tree(Clone)");
    AnalyticManager::FoodConsumed();
    AnalyticManager::AddKillCount();
    AnalyticManager::ItemCrafted();
    AnalyticManager::AddObjectPlaced();
    AnalyticManager::HaveUsedLight();
    EXPECT_TRUE(log().lines().empty());

    // A manager made afterwards starts from a fresh record.
    auto& manager = Make("Analytics").AddComponent<AnalyticManager>();
    // The tree reported above was dropped, not held back for the next manager.
    EXPECT_EQ(manager.analyticData->treeChopped, 0);
    EXPECT_EQ(manager.analyticData->lastKnownHitter, "Nothing");
}

} // namespace
} // namespace kindling::test
