/*
 * The tests spawn copies of a hidden template through a named pool and check reuse, limits,
 * delayed release and instances destroyed behind the pool's back. Every copy carries a listener
 * that writes to one journal shared with the template, so the order of spawn and release calls can
 * be read across instances. Reuse is shown by comparing object addresses, not names, since the
 * copies share a name.
 */
#include "platform/pool/pool_manager.h"
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

/// Writes "<object>.spawned" / "<object>.released" into a shared journal.
class PoolEar : public Component, public IPoolable {
public:
    void OnSpawned(Pool&) override { m_Journal->push_back(gameObject().name() + ".spawned"); }
    void OnDespawned(Pool&) override { m_Journal->push_back(gameObject().name() + ".released"); }

    /// Copies write into the same journal.
    std::shared_ptr<std::vector<std::string>> m_Journal;
    // Describing the journal as a field lets a copy of the template receive the pointer; without
    // it a clone would have nowhere to write.
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Journal", &PoolEar::m_Journal);
    }
};

class PoolTest : public EngineTest {
protected:
    PoolTest() : prototype(Make("Decal")) {
        prototype.AddComponent<PoolEar>().m_Journal = journal;
        prototype.SetActive(false); // templates wait hidden in the scene
    }
    Pool& pool() { return engine().System<PoolManager>().pool("Pool"); }

    // Ownership is shared with each listener, so the journal lasts as long as any component that
    // may still write to it.
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    GameObject& prototype;
};

TEST_F(PoolTest, SpawnsPlacedActiveCopiesAndReusesReleasedOnes) {
    GameObject& a = pool().Spawn(prototype, {1, 0, 0}, Quaternion::identity());
    EXPECT_EQ(a.name(), "Decal(Clone)");
    // The template is inactive, so Spawn has to activate the copy itself.
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.transform().position(), Vector3(1, 0, 0));
    EXPECT_TRUE(pool().IsSpawned(a));
    EXPECT_FALSE(pool().IsSpawned(prototype));

    EXPECT_TRUE(pool().Despawn(a));
    EXPECT_FALSE(a.activeSelf());
    GameObject& b = pool().Spawn(prototype, {2, 0, 0}, Quaternion::Euler({0, 90, 0}));
    EXPECT_EQ(&b, &a);
    EXPECT_EQ(b.transform().position(), Vector3(2, 0, 0));
    // Two spawns, but one object in existence, because the second took the released one.
    EXPECT_EQ(pool().CountInstances(prototype), 1);
    EXPECT_EQ(*journal,
              (std::vector<std::string>{"Decal(Clone).spawned", "Decal(Clone).released", "Decal(Clone).spawned"}));
}

TEST_F(PoolTest, AtItsLimitTheOldestLiveInstanceIsRecycled) {
    std::vector<GameObject*> spawned;
    for (int i = 0; i < 3; ++i) {
        spawned.push_back(&pool().Spawn(prototype, {float(i), 0, 0}, Quaternion::identity(), 3));
    }
    journal->clear();
    // Three are live at a limit of 3, so the first is released and spawned again in its new place.
    // The journal shows that order, and the live count stays at 3.
    GameObject& fourth = pool().Spawn(prototype, {9, 0, 0}, Quaternion::identity(), 3);
    EXPECT_EQ(&fourth, spawned[0]);
    EXPECT_EQ(fourth.transform().position(), Vector3(9, 0, 0));
    EXPECT_EQ(pool().CountSpawned(prototype), 3);
    EXPECT_EQ(*journal, (std::vector<std::string>{"Decal(Clone).released", "Decal(Clone).spawned"}));
    // The next one to go is now the second of the first three.
    EXPECT_EQ(&pool().Spawn(prototype, {}, Quaternion::identity()), spawned[1]);
    EXPECT_EQ(pool().limit(prototype), 3);

    // A limit given later to a template already known does not change it; SetLimit does.
    pool().Spawn(prototype, {}, Quaternion::identity(), 10);
    EXPECT_EQ(pool().limit(prototype), 3);
    // Zero lifts the limit: the next spawn adds a fourth live instance to the three instead of
    // recycling one.
    pool().SetLimit(prototype, 0);
    pool().Spawn(prototype, {}, Quaternion::identity());
    EXPECT_EQ(pool().CountSpawned(prototype), 4);
}

TEST_F(PoolTest, ReleasesAfterADelayInGameTime) {
    GameObject& a = pool().Spawn(prototype, {}, Quaternion::identity());
    pool().Despawn(a, 0.5f);
    // Checked on both sides of the 0.5 s delay: still live at 0.45 s, released by 0.55 s.
    RunSeconds(0.45f);
    EXPECT_TRUE(a.activeSelf());
    RunSeconds(0.1f);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(pool().IsSpawned(a));

    // Respawned before its delayed release: the pending release is forgotten.
    GameObject& b = pool().Spawn(prototype, {}, Quaternion::identity());
    pool().Despawn(b, 0.2f);
    // The immediate release overtakes the one due at 0.2 s. The pool's only instance is then
    // handed out again as c, which must still be active after 0.5 s.
    pool().Despawn(b);
    GameObject& c = pool().Spawn(prototype, {}, Quaternion::identity());
    RunSeconds(0.5f);
    EXPECT_TRUE(c.activeSelf());
}

TEST_F(PoolTest, RefusesStrangersAndForgetsDestroyedInstances) {
    GameObject& stranger = Make("Stranger");
    EXPECT_FALSE(pool().Despawn(stranger));
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{"Pool \"Pool\": \"Stranger\" is not a live instance of this pool."}));

    // The limit of 1 matters below: a destroyed instance that was still counted would fill it.
    GameObject& a = pool().Spawn(prototype, {}, Quaternion::identity(), 1);
    engine().Destroy(a);
    // Lets the destruction complete before the pool is asked for its counts.
    RunFrames(1);
    EXPECT_EQ(pool().CountInstances(prototype), 0);
    GameObject& b = pool().Spawn(prototype, {}, Quaternion::identity());
    EXPECT_TRUE(b.alive());
    EXPECT_EQ(pool().CountSpawned(prototype), 1);
    // The static lookup by name must reach the same pool as the engine's system.
    EXPECT_EQ(&PoolManager::Pools("Pool"), &pool());
}

} // namespace
} // namespace kindling::test
