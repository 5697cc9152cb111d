/*
 * Walks agents over baked navigation meshes and checks what a game would read from them:
 * placement, path state, remaining distance, velocity and the object's transform. The usual order
 * is to bake a mesh, make an agent, run a frame, and then set a destination, whose path is pending
 * until another frame has run. SetPath, Warp and a new bake take effect without that wait. Motion
 * is checked after running frames or seconds, with tolerances for braking and for the mesh's own
 * accuracy.
 */
#include "navigation_test.h"

#include <algorithm>
#include <cmath>

namespace kindling::test {
namespace {

using NavMeshAgents = NavigationTest;

// Distance over the ground, leaving out y, because an agent stands on the mesh surface, which may
// lie slightly above or below the height a test asks for.
float Flat(Vector3 a, Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

TEST_F(NavMeshAgents, WalksAroundTheWallToTheChosenPointAndStops) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Zombie", Vector3(-10, 0, 0));
    RunFrames(1);
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 0)));
    float travelled = 0.0f;
    Vector3 last = agent.transform().position();
    // Ends within 0.1 of the goal or after 1200 frames, so an agent that gets stuck fails the
    // distance check below instead of looping for ever.
    for (int frame = 0; frame < 60 * 20 && Flat(agent.transform().position(), Vector3(10, 0, 0)) > 0.1f; ++frame) {
        RunFrames(1);
        const Vector3 now = agent.transform().position();
        EXPECT_FALSE(InsideWall(now, 0.3f)) << "frame " << frame << " at " << now.ToString();
        travelled += Flat(last, now);
        last = now;
    }
    EXPECT_LT(Flat(agent.transform().position(), Vector3(10, 0, 0)), 0.2f);
    // The straight line through the wall is 20 long, which leaves 6 for the way round.
    EXPECT_LT(travelled, 26.0f) << "about the shortest way round";
    RunSeconds(1.0f);
    EXPECT_LT(agent.velocity().magnitude(), 0.05f);
    EXPECT_LT(agent.remainingDistance(), 0.2f);
    // It turned its object towards where it went (south-east round the wall's corner), and the creeping of
    // the last centimetres did not turn it round.
    EXPECT_GT(agent.transform().forward().x, 0.5f);
    EXPECT_LT(agent.transform().forward().z, -0.3f);
}

TEST_F(NavMeshAgents, RemainingDistanceIsUnknownUntilThePathArrives) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Wolf", Vector3(-10, 0, 8));
    agent.SetStoppingDistance(1.0f);
    RunFrames(1);
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    // Infinity compares as greater than any stopping distance, so an agent without a path cannot
    // look as if it had arrived.
    EXPECT_TRUE(std::isinf(agent.remainingDistance())) << "no path asked for yet";

    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 8)));
    EXPECT_TRUE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_GT(agent.remainingDistance(), agent.stoppingDistance()) << "pending must not read as arrived";

    RunFrames(1);
    EXPECT_FALSE(agent.pathPending());
    ASSERT_TRUE(agent.hasPath());
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
    // The route along z = 8 is close to a straight line from x = -10 to 10, hence 20.
    EXPECT_NEAR(agent.remainingDistance(), 20.0f, 0.3f);
    EXPECT_NEAR(agent.destination().x, 10.0f, 0.01f);

    RunSeconds(10.0f);
    // Together with the next check this puts the stop between 0.1 and 1.0 from the end, the latter
    // being the stopping distance set above.
    EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance());
    EXPECT_GT(agent.remainingDistance(), 0.1f) << "braked within its stopping distance, not at the end";
    EXPECT_LT(agent.velocity().magnitude(), 0.05f);

    // Clearing the path brings back the state from before the first request: no path and an
    // infinite distance.
    agent.ResetPath();
    EXPECT_FALSE(agent.hasPath());
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));
}

TEST_F(NavMeshAgents, OnAWindingPathRemainingDistanceNeverReadsNearerThanTheEnd) {
    // A slalom: walls from alternate sides, so the path bends far more often than the crowd looks ahead.
    NavMeshSource source;
    source.AddGround(Vector3(0, 0, 0), 60.0f, 20.0f);
    // Eight walls stand 6 apart from x = -21 to 21 on ground reaching from z = -10 to 10. Each is
    // 14 long and centred at z = 3 or -3, so it covers -4 to 10 or -10 to 4 and leaves a gap of 6
    // at alternate edges.
    for (int i = 0; i < 8; ++i) {
        const float side = (i % 2 == 0) ? 3.0f : -3.0f;
        source.AddBox(Vector3(-21.0f + static_cast<float>(i) * 6.0f, 1, side), Vector3(1, 2, 14));
    }
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "slalom"));
    NavMeshAgent& agent = MakeAgent("Snake", Vector3(-27, 0, 0));
    RunFrames(1);
    const Vector3 end(27, 0, 0);
    NavMeshPath path;
    // Worked out separately from the agent's own movement, this path gives the length that
    // remainingDistance is measured against.
    ASSERT_TRUE(agent.CalculatePath(end, path));
    ASSERT_GT(path.corners().size(), 10u);
    ASSERT_TRUE(agent.SetDestination(end));
    RunFrames(1);
    EXPECT_NEAR(agent.remainingDistance(), path.length(), path.length() * 0.05f);
    float previous = agent.remainingDistance();
    for (int frame = 0; frame < 60 * 40 && agent.remainingDistance() > 0.1f; ++frame) {
        RunFrames(1);
        const float remaining = agent.remainingDistance();
        // No route can be shorter than the straight line to the end, so a smaller reading would
        // mean that part of the path was left out. The 0.05 allows for rounding and the mesh's
        // accuracy.
        ASSERT_GE(remaining, Flat(agent.nextPosition(), end) - 0.05f) << "frame " << frame;
        // `previous` moves on with the loop, so the 0.5 limits the rise from one frame to the
        // next, not over the whole walk.
        EXPECT_LT(remaining, previous + 0.5f) << "frame " << frame;
        previous = remaining;
    }
    EXPECT_LT(Flat(agent.transform().position(), end), 0.2f);
}

TEST_F(NavMeshAgents, AGivenPathIsFollowedAtOnce) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Bear", Vector3(-10, 0, 0));
    RunFrames(1);
    NavMeshPath path;
    ASSERT_TRUE(agent.CalculatePath(Vector3(10, 0, 0), path));
    RunFrames(1); // the game hands the path over a frame after finding it
    ASSERT_TRUE(agent.SetPath(path));
    // Unlike SetDestination, a path handed over is in use straight away, with no frame run in
    // between.
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), path.length(), 0.3f);
    RunSeconds(12.0f);
    EXPECT_LT(Flat(agent.transform().position(), Vector3(10, 0, 0)), 0.2f);

    // A path that was never calculated is refused.
    NavMeshPath invalid;
    EXPECT_FALSE(agent.SetPath(invalid));
    // The world is the same as before, but a path belongs to the mesh it was found on, so even an
    // identical bake makes it unusable.
    ASSERT_TRUE(nav().Bake(WallWorld(), NavMeshBuildSettings{}, "rebaked"));
    EXPECT_FALSE(agent.SetPath(path)) << "a path from an older mesh";
}

TEST_F(NavMeshAgents, SentOntoAnUnreachableBoxAnAgentStopsAtItsFoot) {
    NavMeshSource source;
    source.AddGround(Vector3::zero(), 40.0f, 40.0f);
    // The box covers x from 6 to 10 and z from -2 to 2, with its top at y = 3; the destination
    // below is the middle of that top.
    source.AddBox(Vector3(8, 1.5f, 0), Vector3(4, 3, 4));
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "box world"));
    NavMeshAgent& agent = MakeAgent("Goat", Vector3(-5, 0, 0));
    RunFrames(1);
    // A place that cannot be reached is still accepted; the path's status tells the difference
    // once a frame has run.
    ASSERT_TRUE(agent.SetDestination(Vector3(8, 3, 0)));
    RunFrames(1);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
    RunSeconds(6.0f);
    // Beside the box, on the ground, as near its top as the eroded ground goes (an end on the mesh's edge).
    const Vector3 at = agent.transform().position();
    // How far the agent stands outside the box's footprint, with 0 for an axis on which it is
    // within it. At (5.4, 0, 0) that would be 2.6 - 2 = 0.6 in x and 0 in z, so 0.6 in all.
    const float outX = std::max(std::fabs(at.x - 8.0f) - 2.0f, 0.0f);
    const float outZ = std::max(std::fabs(at.z) - 2.0f, 0.0f);
    EXPECT_GT(std::hypot(outX, outZ), 0.3f) << at.ToString();
    EXPECT_LT(std::hypot(outX, outZ), 1.0f) << at.ToString();
    EXPECT_NEAR(at.y, 0.0f, 0.2f);
    // The distance runs to where the partial path ends, not to the requested point on top of the
    // box.
    EXPECT_LT(agent.remainingDistance(), 0.05f) << "arrived at the end of the partial path";
}

TEST_F(NavMeshAgents, TwoAgentsCrossingKeepApartAndBothArrive) {
    NavMeshSource source;
    source.AddGround(Vector3::zero(), 30.0f, 30.0f);
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "field"));
    NavMeshAgent& a = MakeAgent("A", Vector3(-8, 0, 0));
    // The 0.1 in z keeps the two from meeting exactly head on.
    NavMeshAgent& b = MakeAgent("B", Vector3(8, 0, 0.1f));
    RunFrames(1);
    ASSERT_TRUE(a.SetDestination(Vector3(8, 0, 0)));
    ASSERT_TRUE(b.SetDestination(Vector3(-8, 0, 0)));
    // Larger than any distance on a field of 30 by 30, so the first frame replaces it.
    float closest = 100.0f;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        RunFrames(1);
        closest = std::min(closest, Flat(a.transform().position(), b.transform().position()));
    }
    EXPECT_GT(closest, 0.7f) << "they stepped aside (two radii are 1.0)";
    EXPECT_LT(Flat(a.transform().position(), Vector3(8, 0, 0)), 0.3f);
    EXPECT_LT(Flat(b.transform().position(), Vector3(-8, 0, 0)), 0.3f);
}

TEST_F(NavMeshAgents, WarpOntoAndOffTheMesh) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Deer", Vector3(100, 0, 100));
    RunFrames(1);
    EXPECT_FALSE(agent.isOnNavMesh());
    // An agent that was never placed on the mesh refuses a destination and logs a warning naming
    // its object.
    EXPECT_FALSE(agent.SetDestination(Vector3(5, 0, 5)));
    EXPECT_EQ(log().warnings(), (std::vector<std::string>{"NavMeshAgent on \"Deer\": SetDestination needs an "
                                                          "active agent on the navigation mesh"}));

    ASSERT_TRUE(agent.Warp(Vector3(5, 0.3f, 5)));
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_NEAR(agent.transform().position().y, 0.0f, 0.2f) << "placed on the mesh";
    EXPECT_NEAR(agent.nextPosition().x, 5.0f, 0.01f);

    ASSERT_TRUE(agent.SetDestination(Vector3(-10, 0, 8)));
    RunFrames(10);
    const Vector3 before = agent.transform().position();
    EXPECT_FALSE(agent.Warp(Vector3(300, 0, 0)));
    EXPECT_EQ(agent.transform().position(), before) << "a failed warp changes nothing";
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_TRUE(agent.hasPath());

    // Coordinates that are not finite are refused before they can disturb the path the agent
    // already has.
    EXPECT_FALSE(agent.Warp(Vector3(NAN, 0, 0)));
    EXPECT_FALSE(agent.SetDestination(Vector3(0, INFINITY, 0)));
    EXPECT_TRUE(agent.hasPath()) << "bad input leaves the path alone";

    ASSERT_TRUE(agent.Warp(Vector3(-5, 0, -5)));
    EXPECT_FALSE(agent.hasPath()) << "a warp drops the path";
    EXPECT_NEAR(Flat(agent.transform().position(), Vector3(-5, 0, -5)), 0.0f, 0.01f);
}

TEST_F(NavMeshAgents, StopHoldsTheAgentOnItsPathAndResumeGoesOn) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Boar", Vector3(-10, 0, 8));
    RunFrames(1);
    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 8)));
    RunSeconds(1.0f);
    agent.Stop();
    // Gives the agent time to brake before its position is noted; from there on it must not drift.
    RunSeconds(1.5f);
    EXPECT_LT(agent.velocity().magnitude(), 0.01f);
    const Vector3 held = agent.transform().position();
    RunSeconds(1.0f);
    EXPECT_LT(Flat(agent.transform().position(), held), 0.01f);
    EXPECT_TRUE(agent.hasPath());
    // No new destination is set: the agent goes on along the path it kept while stopped.
    agent.Resume();
    RunSeconds(8.0f);
    EXPECT_LT(Flat(agent.transform().position(), Vector3(10, 0, 8)), 0.2f);
}

TEST_F(NavMeshAgents, MovesInGameTimeOnly) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Rabbit", Vector3(-10, 0, 8));
    agent.SetSpeed(2.0f);
    // At this acceleration the speed of 2 is reached in 0.02 seconds, so speeding up hardly
    // affects the distance measured below.
    agent.SetAcceleration(100.0f);
    RunFrames(1);
    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 8)));
    RunFrames(2);
    // Frames still run at a time scale of 0 but game time stands still, so the position must stay
    // exactly equal.
    engine().time().SetTimeScale(0.0f);
    const Vector3 frozen = agent.transform().position();
    RunFrames(30);
    EXPECT_EQ(agent.transform().position(), frozen);
    engine().time().SetTimeScale(1.0f);
    const float from = agent.transform().position().x;
    RunSeconds(2.0f);
    EXPECT_NEAR(agent.transform().position().x - from, 4.0f, 0.3f) << "speed 2 for 2 seconds";
}

TEST_F(NavMeshAgents, ObjectAndSimulatedPositionFollowTheSettings) {
    BakeWallWorld();
    NavMeshAgent& agent = MakeAgent("Horse", Vector3(-10, 0, 8));
    // With both settings off the simulated agent walks on alone, and nextPosition is the way to
    // see where it is.
    agent.SetUpdatePosition(false);
    agent.SetUpdateRotation(false);
    RunFrames(1);
    const Quaternion turned = agent.transform().rotation();
    ASSERT_TRUE(agent.SetDestination(Vector3(10, 0, 8)));
    RunSeconds(1.0f);
    EXPECT_EQ(agent.transform().position(), Vector3(-10, 0, 8)) << "the object stays; the simulation moves";
    EXPECT_GT(agent.nextPosition().x, -9.0f);
    EXPECT_EQ(agent.transform().rotation(), turned);

    // The game pulls the simulation back towards the body; it moves over the surface.
    agent.SetNextPosition(Vector3(-9.5f, 0, 8));
    EXPECT_NEAR(agent.nextPosition().x, -9.5f, 0.05f);

    // Moving the object of an agent that updates its position moves the agent.
    agent.SetUpdatePosition(true);
    // The move is made on the object's transform, and the agent takes it over when the next frame
    // runs.
    agent.transform().SetPosition(Vector3(-10, 0, -8));
    RunFrames(1);
    EXPECT_LT(Flat(agent.nextPosition(), Vector3(-10, 0, -8)), 0.2f);
}

TEST_F(NavMeshAgents, AgentsFromBeforeTheBakeAndCopiesArePlaced) {
    NavMeshAgent& early = MakeAgent("Early", Vector3(-10, 0, 0));
    RunFrames(1);
    EXPECT_FALSE(early.isOnNavMesh());
    BakeWallWorld();
    // The bake itself places agents that were waiting for a mesh; no frame is run in between.
    EXPECT_TRUE(early.isOnNavMesh());

    early.SetSpeed(5.0f);
    // The copy carries the speed set on the original and is on the mesh at its own position as
    // soon as it is made.
    GameObject& copy = engine().Instantiate(early.gameObject(), Vector3(-10, 0, 5), Quaternion::identity());
    NavMeshAgent* clone = copy.GetComponent<NavMeshAgent>();
    ASSERT_NE(clone, nullptr);
    EXPECT_FLOAT_EQ(clone->speed(), 5.0f);
    EXPECT_TRUE(clone->isOnNavMesh());
    EXPECT_NEAR(clone->nextPosition().z, 5.0f, 0.01f);

    // Deactivating the object takes its agent off the mesh, and activating it puts the agent back,
    // both at once.
    copy.SetActive(false);
    EXPECT_FALSE(clone->isOnNavMesh());
    copy.SetActive(true);
    EXPECT_TRUE(clone->isOnNavMesh());
    engine().Destroy(copy);
    RunFrames(1);
    // Destroying the copy must leave the original's place on the mesh alone.
    EXPECT_TRUE(early.isOnNavMesh());
}

TEST_F(NavMeshAgents, TheCrowdGrowsForManyAgents) {
    NavMeshSource source;
    source.AddGround(Vector3::zero(), 60.0f, 60.0f);
    ASSERT_TRUE(nav().Bake(source, NavMeshBuildSettings{}, "field"));
    std::vector<NavMeshAgent*> agents;
    // Twenty more than the starting capacity, so the crowd has to grow while agents are already in
    // it. They stand in rows of 25, 2 apart: agent 27 is at x = -25 + 2 * 2 = -21 and z = -25 + 1
    // * 2 = -23.
    for (int i = 0; i < NavigationSystem::INITIAL_CROWD_CAPACITY + 20; ++i) {
        agents.push_back(&MakeAgent(
            "A", Vector3(-25.0f + static_cast<float>(i % 25) * 2.0f, 0, -25.0f + static_cast<float>(i / 25) * 2.0f)));
    }
    RunFrames(1);
    for (NavMeshAgent* agent : agents) {
        EXPECT_TRUE(agent->isOnNavMesh());
    }
    // The first agent was made before the crowd outgrew its starting size, so this shows that it
    // can still be given a path afterwards.
    ASSERT_TRUE(agents.front()->SetDestination(Vector3(20, 0, 20)));
    RunSeconds(1.0f);
    EXPECT_TRUE(agents.front()->hasPath());
}

} // namespace
} // namespace kindling::test
