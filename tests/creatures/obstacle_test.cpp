/*
 * Runs a whole zombie, with brain, movement, detection and animator, against breakable pieces on a
 * baked navigation mesh. The constructor bakes the ground, and each test then adds its zombie and
 * any pieces it needs. Frame plays the part of the attack clip: when the brain raises the Attack
 * trigger, it sends the damage event back to the settings, which strike the chased target. The
 * strike and path search tests skip planning and call the settings or the movement directly.
 */
#include "creatures/ai_brain.h"
#include "creatures/ai_settings.h"
#include "creatures/entity_vitals.h"
#include "creatures/help_strings.h"
#include "events/ai_event_handler.h"
#include "events/obstacle_event_handler.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_source.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "player/generic_vitals.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <memory>

namespace kindling::test {
namespace {

// Must match the layer in the zombie's obstacle spot mask, or the pieces would never be detected.
constexpr int kPieceLayer = 11;

// The parameter names matter: Frame reads Walk, Run and Attack by these strings.
std::shared_ptr<AnimatorController> CreatureController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters.push_back({"Walk", AnimatorParameterType::Bool, 0, 0, false});
    controller->parameters.push_back({"Run", AnimatorParameterType::Bool, 0, 0, false});
    controller->parameters.push_back({"Attack", AnimatorParameterType::Trigger, 0, 0, false});
    controller->layers.resize(2);
    return controller;
}

/// A 40 x 40 ground with a block (4 wide, 10 long) in the middle, and a zombie that breaks structures.
class Obstacles : public EngineTest {
protected:
    GameObject* zombie = nullptr;
    AISettings* settings = nullptr;
    AIBrain* brain = nullptr;
    Animator* animator = nullptr;
    NavMeshAgent* agent = nullptr;
    // Set once and never cleared, so a single bad frame anywhere in a run is still visible at the
    // end.
    bool gaitsTogether = false;

    Obstacles() {
        NavMeshSource source;
        source.AddGround(Vector3::zero(), 40.0f, 40.0f);
        // The block spans x from -2 to 2 and z from 7 to 17, with its top at y = 2. The path
        // search test relies on these bounds.
        source.AddBox(Vector3(0, 1, 12), Vector3(4, 2, 10));
        EXPECT_TRUE(engine().System<NavigationSystem>().Bake(source, NavMeshBuildSettings{}, "obstacle world"));
    }

    void MakeZombie(Vector3 at) {
        zombie = &Make("Zombie");
        zombie->transform().SetPosition(at);
        zombie->AddComponent<AIEventHandler>();
        zombie->AddComponent<EntityVitals>();
        agent = &zombie->AddComponent<NavMeshAgent>();
        animator = &zombie->AddComponent<Animator>();
        animator->SetController(CreatureController());
        brain = &zombie->AddComponent<AIBrain>();
        // Breaking structures is all this brain can do, and no fallback is given, so its queue
        // empties once no piece is left.
        brain->m_AvailableActions = {"ChaseObstacle", "AttackObstacle"};
        brain->m_AvailableGoals = {GoalAsset{"DestroyObstacle", 5, Vector2(5, 5)}};
        settings = &zombie->AddComponent<AISettings>();
        settings->m_Detection.m_TargetSearchDelay = 0.2f;
        settings->m_Detection.m_ViewRadius = 10;
        settings->m_Detection.m_SpotMask_Obstacle = LayerMask(1u << kPieceLayer);
        settings->m_Movement.m_RunSpeed = 3.0f;
    }

    /// A built piece as far as a creature sees it: a hub whose vitals decide hits; it is removed at death.
    GameObject& Piece(Vector3 at) {
        GameObject& piece = Make("Wall Piece");
        piece.SetLayer(kPieceLayer);
        piece.transform().SetPosition(at);
        auto& hub = piece.AddComponent<ObstacleEventHandler>();
        piece.AddComponent<GenericVitals>();
        piece.AddComponent<BoxCollider>().SetSize({2, 2, 0.2f});
        // The lambda refers to the piece itself, which is fine because the hub holding the
        // listener belongs to that same piece.
        hub.Death.AddListener(Unowned([&piece] { Objects::Destroy(piece); }));
        hub.Health.AddChangeListener(Unowned([&hub] {
            // The test is for exactly zero, so it depends on the vitals stopping health there and
            // not going below.
            if (hub.Health.Get() == 0.0f) {
                hub.Death.Send();
            }
        }));
        return piece;
    }

    /// One frame; a swing the animator was asked for lands at once, as the attack clip's damage event would.
    void Frame() {
        Physics::SyncTransforms();
        RunFrames(1);
        if (animator && animator->IsTriggerSet("Attack")) {
            // Cleared before the event is sent, so one request gives one strike; a trigger left
            // set would strike again on every frame.
            animator->ResetTrigger("Attack");
            settings->OnAnimationEvent("OnAnimationDamage");
        }
        if (animator && animator->GetBool("Run") && animator->GetBool("Walk")) {
            gaitsTogether = true;
        }
    }
    // Checks the condition after each frame and stops as soon as it holds. False means the time
    // ran out, and a condition that is always false simply lets the time pass.
    template <typename Until>
    bool RunUntil(float seconds, Until until) {
        for (float t = 0; t < seconds; t += kFrameTime) {
            Frame();
            if (until()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(Obstacles, AZombieBreaksAPieceInItsWayAndGoesOnToTheNext) {
    MakeZombie({0, 0, -5});
    // Refs let the test see each piece being destroyed, which here means that its health reached
    // zero.
    Ref<GameObject> first = &Piece({0, 0, 0});
    Ref<GameObject> second = &Piece({1, 0, 3});
    ASSERT_TRUE(RunUntil(30, [&] { return !first; })) << "the first piece falls";
    EXPECT_TRUE(second);
    ASSERT_TRUE(RunUntil(30, [&] { return !second; })) << "then the next";
    // The zombie must have walked on to the second piece, not broken it from where the first one
    // stood.
    EXPECT_LT(Vector3::Distance(zombie->transform().position(), Vector3(1, 0, 3)), 2.0f);
    EXPECT_FALSE(gaitsTogether) << "never Run and Walk at once";
    RunUntil(2, [] { return false; });
    EXPECT_TRUE(brain->ActionQueue().empty()) << "nothing left to break, no fallback";
}

TEST_F(Obstacles, AStrikeWithoutATargetOrHubDoesNothing) {
    MakeZombie({0, 0, -5});
    RunFrames(2);
    // Three strikes that must do nothing follow: one with no target at all, one at a rock that has
    // no hub, and one at a piece already destroyed.
    settings->OnAnimationDamage();
    GameObject& rock = Make("Rock");
    rock.transform().SetPosition({0, 0, -4});
    settings->m_Detection.LastChasedTarget = &rock;
    settings->OnAnimationDamage();
    Ref<GameObject> piece = &Piece({0, 0, -4});
    RunFrames(1);
    settings->m_Detection.LastChasedTarget = piece;
    // The strike comes before the next frame, while the destroyed piece is still recorded as the
    // chased target.
    Objects::Destroy(*piece);
    settings->OnAnimationDamage();
    RunFrames(1);
    EXPECT_TRUE(log().errors().empty());
}

TEST_F(Obstacles, AStrikeLandsOnlyAheadAndWithinReach) {
    MakeZombie({0, 0, 0});
    RunFrames(2);
    struct Case {
        Vector3 at;
        bool lands;
    };
    // The cases lie either side of two limits. Straight ahead, 1.5 m lands and 2 m does not. To
    // the side both points are about 1.4 m away, but (1.2, 0.7) is 59.7 degrees off the forward
    // line and (1.2, 0.69) is 60.1, so the limit is 60 degrees.
    for (const Case& c : {Case{{0, 0, 1.5f}, true}, Case{{0, 0, 2.0f}, false}, Case{{1.2f, 0, 0.7f}, true},
                          Case{{1.2f, 0, 0.69f}, false}, Case{{0, 0, -1}, false}}) {
        SCOPED_TRACE(c.at.ToString());
        GameObject& piece = Piece(c.at);
        RunFrames(1);
        auto* hub = piece.GetComponent<ObstacleEventHandler>();
        settings->m_Detection.LastChasedTarget = &piece;
        settings->OnAnimationDamage();
        EXPECT_EQ(hub->Health.Get() < 100.0f, c.lands);
        // Removing the piece and running a frame leaves the next case with only its own piece in
        // the scene.
        Objects::Destroy(piece);
        RunFrames(1);
    }
}

TEST_F(Obstacles, PathSearchesWanderOutOfBuildingsAndGiveUpPastTheLimit) {
    MakeZombie({0, 0, -5});
    // Without actions the brain gives no movement orders of its own that could replace the ones
    // below.
    brain->m_AvailableActions.clear();
    RunFrames(2);
    EntityMovement& movement = settings->m_Movement;
    // The target is the centre of the block, where there is no mesh to stand on, so the search has
    // to settle on another point.
    movement.MoveTo({0, 0, 12}, false, 0.5f);
    ASSERT_TRUE(RunUntil(10, [&] { return movement.gotPathingPrivilege; }));
    const Vector3 found = movement.CurrentDestination();
    // Any one of the three is enough: beside the block in x, beyond its ends in z, or up on its
    // roof at y = 2. The limits sit 0.1 inside the walls at 2 and 5 to allow for small offsets.
    EXPECT_TRUE(std::fabs(found.x) >= 1.9f || std::fabs(found.z - 12) >= 4.9f || found.y > 1.5f)
        << "a mesh point reachable from the zombie: " << found.ToString();
    EXPECT_EQ(movement.MovementState(), AIMovementState::Walking);
    EXPECT_TRUE(animator->GetBool("Walk"));

    // The next target is 280 m past the edge of the ground at z = 20, so a search limited to 1 m
    // cannot find a point.
    movement.m_MaxNavmeshDistCorrection = 1.0f;
    RunSeconds(0.3f);
    movement.MoveTo({0, 0, 300}, true, 0.5f);
    // The flag is down while a search is running and comes back up when it ends, whether or not it
    // found a point.
    EXPECT_FALSE(movement.gotPathingPrivilege);
    ASSERT_TRUE(RunUntil(2, [&] { return movement.gotPathingPrivilege; })) << "the search ends at its limit";
    // Exactly one, so the earlier search that left the block was not counted as abandoned.
    EXPECT_EQ(movement.AbandonedSearches(), 1);
    RunSeconds(0.3f);
    // A plain point on open ground: the flag going down again shows that the abandoned search did
    // not block later requests.
    movement.MoveTo({0, 0, -10}, true, 0.5f);
    EXPECT_FALSE(movement.gotPathingPrivilege) << "and the next request gets in";
}

} // namespace
} // namespace kindling::test
