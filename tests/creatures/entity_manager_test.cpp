// The entity registry: far objects off, near ones on, over its frame-stepped cycle.

#include "creatures/compound_optimizer.h"
#include "creatures/entity_manager.h"
#include "platform/engine/transform.h"
#include "platform/prefs/preferences.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

using Type = EntityManager::EntityType;

// The player starts at the origin and At places objects along x, so an object's x is its distance
// until a test moves the player.
class EntityManagerTest : public EngineTest {
protected:
    GameObject& playerObject = Make("Male_Player");
    EntityManager& registry = Make("Entity Manager").AddComponent<EntityManager>();

    EntityManagerTest() { registry.player = Ref<GameObject>(&playerObject); }

    GameObject& At(const char* name, float x) {
        GameObject& object = Make(name);
        object.transform().SetPosition(Vector3(x, 0, 0));
        return object;
    }
    /// Enough frames for a whole pass over small lists.
    void RunPass() { RunFrames(12); }
};

TEST_F(EntityManagerTest, ActivationDistanceFollowsVisibilityWithTheDefaultLevelWhenUnset) {
    // Levels outside 0 to 4, here 7 and -1, give the same 100 m as level 4.
    const std::pair<int, float> table[] = {{0, 50}, {1, 60}, {2, 70}, {3, 80}, {4, 100}, {7, 100}, {-1, 100}};
    // This has to come before the loop, which stores a level in the preferences.
    EXPECT_EQ(registry.DistanceActivate(), 100.0f); // unset: level 4
    for (const auto& [level, distance] : table) {
        SCOPED_TRACE(level);
        PlayerPrefs::SetInt("visibility", level);
        EXPECT_EQ(registry.DistanceActivate(), distance);
        // Trees and the like stay on much farther out: level 0 gives 2.5 * 50 = 125 m.
        EXPECT_EQ(registry.DistanceMineables(), 2.5f * distance);
    }
}

TEST_F(EntityManagerTest, TheCycleSwitchesEachListByItsDistance) {
    PlayerPrefs::SetInt("visibility", 0); // D = 50
    // With D at 50 the creatures sit on and just past their limit, and the trees at 120 and 130
    // lie either side of 125 m.
    GameObject& nearCreature = At("Near", 50.0f);
    GameObject& farCreature = At("Far", 55.0f);
    GameObject& nearTree = At("Tree 120", 120.0f);
    GameObject& farTree = At("Tree 130", 130.0f);
    GameObject& pickup = At("Pickup", 60.0f);
    RunFrames(1);
    registry.RegisterSelf(nearCreature, Type::GENERAL);
    registry.RegisterSelf(farCreature, Type::GENERAL);
    registry.RegisterSelf(nearTree, Type::MINEABLE);
    registry.RegisterSelf(farTree, Type::MINEABLE);
    registry.RegisterSelf(pickup, Type::ITEMPICKUP);
    // At registration only 1.5 × D (75 m) switches off.
    EXPECT_TRUE(farCreature.activeSelf());
    // At 130 m the tree is past the 75 m registration limit, while the creature at 55 m waits for
    // the cycle.
    EXPECT_FALSE(farTree.activeSelf());
    RunPass();
    EXPECT_TRUE(nearCreature.activeSelf()); // exactly D stays on
    EXPECT_FALSE(farCreature.activeSelf());
    // This tree is also past 75 m but within its own 125 m, so the pass has to leave it on
    // whatever registration did.
    EXPECT_TRUE(nearTree.activeSelf());
    EXPECT_FALSE(farTree.activeSelf());
    EXPECT_FALSE(pickup.activeSelf());
    // The player walks up: the next pass switches them on again.
    playerObject.transform().SetPosition(Vector3(60, 0, 0));
    // From x = 60 the creature is 5 m away, the pickup 0 m and the far tree 70 m, all within their
    // limits.
    RunPass();
    EXPECT_TRUE(farCreature.activeSelf());
    EXPECT_TRUE(pickup.activeSelf());
    EXPECT_TRUE(farTree.activeSelf());
}

TEST_F(EntityManagerTest, AtMost25ObjectsAFrameAndDestroyedEntriesLeaveTheList) {
    PlayerPrefs::SetInt("visibility", 0);
    std::vector<GameObject*> crowd;
    // At 60 m the creatures are past D but short of 75 m, so registration leaves them on and only
    // the cycle can switch them off.
    for (int i = 0; i < 60; ++i) {
        crowd.push_back(&At("Creature", 60.0f));
    }
    RunFrames(1);
    for (GameObject* creature : crowd) {
        registry.RegisterSelf(*creature, Type::GENERAL);
    }
    // Entry 1 is destroyed while still registered, before the cycle reaches it. The loops below
    // start at 2 so they never touch its dangling pointer.
    engine().Destroy(*crowd[1]);
    RunFrames(1); // the cycle's first wait, then entry 0 and a wait
    int off = 0;
    for (size_t i = 2; i < crowd.size(); ++i) {
        off += crowd[i]->activeSelf() ? 0 : 1;
    }
    // The bound is the 25 allowed in a frame plus one, because entry 0 is handled apart from the
    // first full batch.
    EXPECT_LE(off, 26);
    RunPass();
    // The cycle drops the destroyed entry from the list: 60 - 1 = 59.
    EXPECT_EQ(registry.allEntities().size(), 59u);
    for (size_t i = 2; i < crowd.size(); ++i) {
        EXPECT_FALSE(crowd[i]->activeSelf());
    }
    EXPECT_TRUE(log().errors().empty());
}

TEST_F(EntityManagerTest, ACompoundSwitchesEveryChildOneAFrameAndBuildingsAreIgnored) {
    GameObject& camp = At("Camp", 200.0f);
    auto& compound = camp.AddComponent<CompoundOptimizer>();
    // The compound has its own range, separate from the visibility setting: 200 m is far outside
    // 40 m, and the later 10 m is inside.
    compound.m_ActivateZone = 40.0f;
    for (int i = 0; i < 40; ++i) {
        Make("Tent", &camp);
    }
    GameObject& wall = At("Wall", 500.0f);
    // At 500 m the wall is past every distance in the visibility table, so it stays on only
    // because buildings are not switched.
    registry.RegisterSelf(wall, Type::BUILDING);
    // With one child switched per frame, 40 tents need at least 40 frames; 50 leaves some room.
    RunFrames(50);
    for (Transform* child : camp.transform().children()) {
        EXPECT_FALSE(child->gameObject().activeSelf());
    }
    EXPECT_TRUE(wall.activeSelf());
    playerObject.transform().SetPosition(Vector3(190, 0, 0));
    RunFrames(50);
    for (Transform* child : camp.transform().children()) {
        EXPECT_TRUE(child->gameObject().activeSelf());
    }
}

} // namespace
} // namespace kindling::test
