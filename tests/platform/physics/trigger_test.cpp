/*
 * The tests carry a small sphere in and out of a trigger box and check which enter, stay and exit
 * calls each side hears, and in what order. Positions are set directly on transforms and take
 * effect at the next Step, which runs one engine frame. ContactLog components on both sides append
 * to one shared vector, so the order between the sides can be compared too. Lines pile up until
 * cleared, which is why the tests empty the vector between phases.
 */
#include "physics_fixture.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input_layer.h"
#include "platform/ui/event_system.h"

namespace kindling::test {
namespace {

/// A kinematic body carried through a trigger box at the origin by hand, one physics step per frame.
class Triggers : public PhysicsTest {
protected:
    // The visitor starts at x = -5, clear of the zone, so no pair exists until a test moves it.
    Triggers() {
        zone = &Box("Zone", Vector3::zero(), {2, 2, 2}, 0, true);
        zone->gameObject().AddComponent<ContactLog>().lines = &lines;
        GameObject& go = Make("Visitor");
        go.transform().SetPosition({-5, 0, 0});
        visitor = &go.AddComponent<SphereCollider>();
        visitor->SetRadius(0.25f);
        body = &go.AddComponent<Rigidbody>();
        // Kinematic keeps gravity from moving the body, so it stays where the test puts it between
        // steps.
        body->SetIsKinematic(true);
        go.AddComponent<ContactLog>().lines = &lines;
    }
    // A frame of 0.02 s holds exactly one step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine().Tick(0.02f);
        }
    }

    std::vector<std::string> lines;
    BoxCollider* zone;
    SphereCollider* visitor;
    Rigidbody* body;
};

TEST_F(Triggers, EnterStayExitOnBothSidesInStepOrder) {
    Step();
    EXPECT_TRUE(lines.empty());
    // With radius 0.25 the sphere spans x from 0.25 to 0.75, fully inside the zone.
    visitor->transform().SetPosition({0.5f, 0, 0});
    Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone enter Visitor", "Visitor enter Zone"}));
    lines.clear();
    Step(2);
    // Two steps give two rounds of stay, the zone first in each.
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone stay Visitor", "Visitor stay Zone", "Zone stay Visitor",
                                               "Visitor stay Zone"}));
    lines.clear();
    visitor->transform().SetPosition({5, 0, 0});
    // Two steps but one expected pair of lines, so the exit must not repeat.
    Step(2);
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone exit Visitor", "Visitor exit Zone"}));
}

TEST_F(Triggers, DisablingOrDestroyingSendsTheExitsAtOnce) {
    visitor->transform().SetPosition({0, 0, 0});
    Step();
    lines.clear();
    // No step runs before the check: the exits have to arrive within SetEnabled itself.
    visitor->SetEnabled(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone exit Visitor", "Visitor exit Zone"}));
    lines.clear();
    visitor->SetEnabled(true);
    // The overlap was never left, yet this is an enter and not a stay, because disabling ended the
    // old pair.
    Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone enter Visitor", "Visitor enter Zone"}));
    lines.clear();

    engine().Destroy(visitor->gameObject());
    Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone exit Visitor"})) << "the destroyed side hears nothing";
    lines.clear();
    // Further steps must bring neither a stay nor a second exit for the pair that is gone.
    Step(2);
    EXPECT_TRUE(lines.empty());
}

TEST_F(Triggers, PairsNeedABodyOrMoverAndRespectIgnoredPairs) {
    // Static against static: no calls, since neither side has a body.
    Box("Post", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}).gameObject().AddComponent<ContactLog>().lines = &lines;
    // The post lies within the zone at x = 0.5 while the visitor is still at x = -5, so the
    // silence comes from the missing bodies and not from distance.
    Step(2);
    EXPECT_TRUE(lines.empty());

    world().IgnoreCollision(*visitor, *zone);
    visitor->transform().SetPosition({0, 0, 0});
    Step(2);
    EXPECT_TRUE(lines.empty());
    world().IgnoreCollision(*visitor, *zone, false);
    // The visitor has not moved since the pair was ignored; lifting the ignore is enough for the
    // next step to report the overlap as new.
    Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone enter Visitor", "Visitor enter Zone"}));
    lines.clear();
    world().IgnoreCollision(*visitor, *zone);
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone exit Visitor", "Visitor exit Zone"})) << "ignoring ends the pair";

    // A character controller needs no body.
    lines.clear();
    // The visitor still sits in the zone, but its pair was left ignored above, so only the mover's
    // lines are expected.
    CharacterController& mover = Mover({0, -1, 0});
    mover.gameObject().AddComponent<ContactLog>().lines = &lines;
    Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));
}

// Destroys whatever enters from inside the trigger call, while the step is still handing out
// calls.
struct Vanisher : Component {
    void OnTriggerEnter(Collider& other) override { other.gameObject().engine().Destroy(other.gameObject()); }
};

TEST_F(Triggers, ACallThatDestroysTheOtherSideEndsThePairCleanly) {
    zone->gameObject().AddComponent<Vanisher>();
    GameObject& second = Make("Second");
    second.transform().SetPosition({-5, 0, 0});
    second.AddComponent<SphereCollider>().SetRadius(0.25f);
    second.AddComponent<Rigidbody>().SetIsKinematic(true);
    second.AddComponent<ContactLog>().lines = &lines;
    visitor->transform().SetPosition({0, 0, 0});
    second.transform().SetPosition({0.2f, 0, 0});
    Step();
    // Both enters come before both exits, so a destruction asked for during the calls ends its
    // pair only after them. Neither destroyed object logs anything, not even its own enter.
    EXPECT_EQ(lines, (std::vector<std::string>{"Zone enter Visitor", "Zone enter Second", "Zone exit Visitor",
                                               "Zone exit Second"}));
    Step(2);
    EXPECT_EQ(lines.size(), 4u);
}

/// Reaches systems that run before the physics step in the frame (input, scene manager, event system) and an
/// extension for the first time from its trigger calls, and counts the fixed steps.
struct FirstTouch : Component {
    // Created on the first Extension call, so finding it later proves that OnTriggerEnter ran.
    struct Marker : EngineExtension {
        explicit Marker(Engine&) {}
    };
    int fixedUpdates = 0;
    int stays = 0;
    void FixedUpdate() override { ++fixedUpdates; }
    void OnTriggerEnter(Collider&) override {
        Engine& engine = gameObject().engine();
        engine.System<InputLayer>();
        engine.System<SceneManager>();
        engine.System<EventSystem>();
        engine.Extension<Marker>();
    }
    void OnTriggerStay(Collider&) override { ++stays; }
};

TEST_F(Triggers, SystemsFirstReachedInsideTheStepRunOncePerStep) {
    auto& probe = visitor->gameObject().AddComponent<FirstTouch>();
    Step();
    visitor->transform().SetPosition({0.5f, 0, 0});
    Step(); // enter: the systems are reached for the first time inside the step
    // Guards the counts below: had the enter never happened, they would say nothing about systems
    // added in the middle of a step.
    ASSERT_NE(engine().TryGetSystem<FirstTouch::Marker>(), nullptr);
    // Read after the first touch, so only the three following frames are compared.
    const int fixedBefore = probe.fixedUpdates;
    Step(3);
    EXPECT_EQ(probe.fixedUpdates - fixedBefore, 3);
    EXPECT_EQ(probe.stays, 3) << "one physics step per fixed step";
    // One frame outside, one for the enter and three for the stays make 5.
    EXPECT_EQ(engine().time().frameCount(), 5);
}

} // namespace
} // namespace kindling::test
