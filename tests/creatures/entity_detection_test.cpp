/*
 * Checks what a creature's detection writes into its world state about a player and about built
 * pieces. The detection is a plain member, so it advances only when Step calls its Update. A test
 * places objects, steps for longer than the 0.2 s search delay, then reads the state or the target
 * lists. First sight, and what is remembered afterwards, follow different rules, and players
 * differ from structures in what makes the creature forget them.
 */
#include "creatures/entity_detection.h"

#include "creatures/help_strings.h"
#include "events/obstacle_event_handler.h"
#include "events/player_event_handler.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

#include <cmath>

namespace kindling::test {
namespace {

// The three layers must differ, since Configure builds separate masks from them for what can be
// spotted and what blocks the view.
constexpr int kPlayerLayer = 8;
constexpr int kWallLayer = 10;
constexpr int kPieceLayer = 11;

/// A creature at the origin looking along +Z with eyes 1 m up, a player and walls to move about.
class Perception : public EngineTest {
protected:
    GameObject& creature = Make("Zombie");
    GameObject& eyes = Make("Eyes", &creature);
    GameObject& player = Make("Player");
    EntityDetection detection;
    StateData world;

    Perception() {
        eyes.transform().SetLocalPosition({0, 1, 0});
        player.AddComponent<PlayerEventHandler>();
        player.SetLayer(kPlayerLayer);
        player.AddComponent<BoxCollider>().SetSize({0.6f, 2, 0.6f});
        Configure();
    }
    // Starts from a fresh detection and an empty state, so that nothing remembered from an earlier
    // case can pass for a new sighting. Initialize comes last, once the fields are set.
    void Configure() {
        detection = EntityDetection();
        world.Clear();
        detection.m_TargetSearchDelay = 0.2f;
        detection.m_Eyes = &eyes.transform();
        detection.m_ViewRadius = 10;
        detection.m_SpotMask = LayerMask(1u << kPlayerLayer);
        detection.m_ObstacleMask = LayerMask(1u << kWallLayer);
        detection.m_SpotMask_Obstacle = LayerMask(1u << kPieceLayer);
        detection.m_ObstacleMask_Obstacle = LayerMask(1u << kWallLayer);
        detection.Initialize(creature.transform());
    }
    GameObject& Wall(Vector3 at, Vector3 size = {4, 4, 0.2f}) {
        GameObject& wall = Make("Wall");
        wall.SetLayer(kWallLayer);
        wall.transform().SetPosition(at);
        wall.AddComponent<BoxCollider>().SetSize(size);
        return wall;
    }
    GameObject& Piece(Vector3 at) {
        GameObject& piece = Make("Wall Piece");
        piece.SetLayer(kPieceLayer);
        piece.transform().SetPosition(at);
        piece.AddComponent<ObstacleEventHandler>();
        piece.AddComponent<BoxCollider>().SetSize({2, 2, 0.2f});
        return piece;
    }
    bool PlayerInSight() const {
        // The key may be missing when no search has run yet, and that counts as not in sight.
        const bool* value = world.Find(HelpStrings::AI::IS_PLAYER_IN_SIGHT);
        return value && *value;
    }
    // Moved transforms are synced before Update so that its physics queries see the new positions;
    // the frame afterwards advances the clock the search delay runs on.
    void Step(float seconds) {
        for (float t = 0; t < seconds; t += kFrameTime) {
            Physics::SyncTransforms();
            detection.Update(world);
            RunFrames(1);
        }
    }
};

TEST_F(Perception, SightByPositionAngleAndWall) {
    struct Case {
        const char* what;
        Vector3 player;
        int viewAngle;
        bool wall;
        bool seen;
    };
    // Half of a 120 degree view, in radians. At 5 m this puts the player at about x = 4.33, z =
    // 2.5.
    const float edge = 60.0f * 3.14159265f / 180.0f;
    // The angle is halved as an integer and the edge itself is outside: 120 and 121 both give 60
    // and miss a player at 60 degrees, while 124 gives 62 and sees it. The point (4, 0, 5) is only
    // about 39 degrees off and 6.4 m away.
    const Case cases[] = {
        {"ahead", {0, 0, 5}, 120, false, true},
        {"beyond the radius", {0, 0, 10.5f}, 120, false, false},
        {"behind", {0, 0, -5}, 120, false, false},
        {"well inside the cone", {4, 0, 5}, 120, false, true},
        {"on the cone's edge", {5 * std::sin(edge), 0, 5 * std::cos(edge)}, 120, false, false},
        {"121 halves to 60", {5 * std::sin(edge), 0, 5 * std::cos(edge)}, 121, false, false},
        {"inside a wider cone", {5 * std::sin(edge), 0, 5 * std::cos(edge)}, 124, false, true},
        {"behind a wall", {0, 0, 5}, 120, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Configure();
        player.transform().SetPosition(c.player);
        detection.m_ViewAngle = c.viewAngle;
        // The wall stands halfway to the player and is 4 m tall, so it covers the line from the
        // eyes at 1 m.
        GameObject* wall = c.wall ? &Wall({0, 1, 2.5f}) : nullptr;
        Step(0.25f);
        EXPECT_EQ(PlayerInSight(), c.seen);
        EXPECT_EQ(detection.HasVisibleTarget(), c.seen);
        if (wall) {
            // The wall must be gone before the next case, or it could block that one too.
            Objects::Destroy(*wall);
            RunFrames(1);
        }
    }
}

TEST_F(Perception, NoDelayMeansNoPerception) {
    // With a zero delay no search runs at all. The player and the piece stand 3 m ahead, yet not
    // even a false value is written.
    detection.m_TargetSearchDelay = 0;
    player.transform().SetPosition({0, 0, 3});
    Piece({0, 0, 3});
    Step(1);
    EXPECT_TRUE(world.empty());
}

TEST_F(Perception, ASeenPlayerIsRememberedBehindTheCreatureUntilAWallHidesIt) {
    player.transform().SetPosition({0, 0, 4});
    Step(0.3f);
    ASSERT_TRUE(PlayerInSight());
    // First sight needs the view cone, but keeping a player in memory needs only range and a clear
    // line.
    player.transform().SetPosition({0, 0, -4});
    Step(8);
    EXPECT_TRUE(PlayerInSight()) << "behind it, in range and in the open: still a target, long past 5 s";
    // At 12 m the player is beyond the 10 m radius. Coming back to 4 m behind the creature does
    // not restore it, because only a new sighting inside the cone would.
    player.transform().SetPosition({0, 0, -12});
    Step(0.3f);
    EXPECT_FALSE(PlayerInSight()) << "out of range";
    player.transform().SetPosition({0, 0, -4});
    Step(0.3f);
    EXPECT_FALSE(PlayerInSight()) << "once forgotten, it needs to be seen again";

    player.transform().SetPosition({0, 0, 4});
    Step(0.3f);
    ASSERT_TRUE(PlayerInSight());
    // This wall is behind the creature, so it hides nothing until the player moves to z = -4.
    Wall({0, 1, -2});
    player.transform().SetPosition({0, 0, -4});
    Step(0.3f);
    EXPECT_FALSE(PlayerInSight()) << "a wall between takes it out of memory";
}

TEST_F(Perception, AStructureSeenOnceStaysInSightWhileInRange) {
    // Keeps the player far out of range so that the piece is the only thing to find.
    player.transform().SetPosition({0, 0, -50});
    GameObject& piece = Piece({0, 0, 3});
    Step(0.3f);
    ASSERT_TRUE(*world.Find(HelpStrings::AI::IS_OBSTACLE_IN_SIGHT));
    EXPECT_EQ(detection.GetNearestObstacle(), &piece.transform());
    // The wall and the turn would each prevent a first sighting. A remembered structure ignores
    // both and is dropped only when it leaves the radius, unlike a player, whom a wall removes.
    Wall({0, 1, 1.5f});
    creature.transform().SetRotation(Quaternion::Euler(0, 180, 0));
    Step(3);
    EXPECT_TRUE(*world.Find(HelpStrings::AI::IS_OBSTACLE_IN_SIGHT)) << "behind a wall and behind its back";
    piece.transform().SetPosition({0, 0, 12});
    Step(0.3f);
    EXPECT_FALSE(*world.Find(HelpStrings::AI::IS_OBSTACLE_IN_SIGHT));
    EXPECT_EQ(detection.GetNearestObstacle(), nullptr);
    EXPECT_EQ(detection.GetRandomObstacle(), nullptr) << "an empty list gives no pick";
    EXPECT_EQ(detection.GetRandomTarget(), nullptr);
}

TEST_F(Perception, TheNearestStructureWins) {
    // The farther piece, about 6.1 m away against 3.2 m, is made first, so creation order alone
    // would favour the wrong one.
    Piece({1, 0, 6});
    GameObject& near = Piece({-1, 0, 3});
    Step(0.3f);
    EXPECT_EQ(detection.VisibleObstacles().size(), 2u);
    EXPECT_EQ(detection.GetNearestObstacle(), &near.transform());
}

} // namespace
} // namespace kindling::test
