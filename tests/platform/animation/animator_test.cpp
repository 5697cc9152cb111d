/*
 * Drives an animator frame by frame through a small set of clips and controllers and checks which
 * events it raises, in which frame, and which state it ends in. The fixture loads the data into
 * the animation system and puts an animator and a listening component on one object; the listener
 * writes each event with its frame number into a shared journal. Tests set parameters or start
 * states, run frames or advance the animator directly, and compare the journal. The last test uses
 * an engine of its own to check how faulty data is reported.
 */
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "support/engine_fixture.h"

#include <nlohmann/json.hpp>

namespace kindling::test {
namespace {

// Several details here are deliberate test conditions. "Swing" lists its later event first,
// "Reload" and "Breath" have events exactly at the clip's end, and "Creature" lists the transition
// out of "Walk" before the one from "Any". "Flinch" exists only in the second layer, whose weight
// is 0.
constexpr const char* kData = R"({
    "clips": [
        {"name": "Idle", "length": 2, "loop": true, "events": [{"time": 0.5, "function": "Step"}]},
        {"name": "Swing", "length": 1, "events": [{"time": 0.4, "function": "Hit"},
                                                  {"time": 0.1, "function": "Woosh", "int": 3, "string": "air"}]},
        {"name": "Reload", "length": 1.5, "events": [{"time": 1.5, "function": "ReloadDone"}]},
        {"name": "Breath", "length": 1, "loop": true, "events": [{"time": 1, "function": "Exhale"}]}
    ],
    "controllers": [{
        "name": "Creature",
        "parameters": [{"name": "Walk", "type": "bool", "default": true}, {"name": "Die", "type": "trigger"}],
        "layers": [{"name": "Base", "defaultState": "Walk",
            "states": [{"name": "Walk", "clip": "Breath"}, {"name": "Idle", "clip": "Breath"}, {"name": "Dead"}],
            "transitions": [{"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "mode": "ifNot"}]},
                            {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Die"}]}]}]
    }, {
        "name": "Axe",
        "parameters": [{"name": "Hit", "type": "trigger"}, {"name": "Hit Speed", "type": "float", "default": 1},
                       {"name": "Walk", "type": "bool"}, {"name": "Ammo", "type": "int", "default": 3}],
        "layers": [
            {"name": "Base", "defaultState": "Idle",
             "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Swing", "clip": "Swing", "speedParameter": "Hit Speed"},
                        {"name": "Reload", "clip": "Reload"}, {"name": "Empty"}],
             "transitions": [{"from": "Any", "to": "Swing", "conditions": [{"parameter": "Hit"}]},
                             {"from": "Swing", "to": "Idle", "exitTime": 1},
                             {"from": "Reload", "to": "Idle", "exitTime": 1},
                             {"from": "Idle", "to": "Empty", "conditions": [{"parameter": "Ammo", "mode": "less", "threshold": 1}]}]},
            {"name": "Hit Reaction", "weight": 0, "states": [{"name": "Flinch", "clip": "Swing"}]}
        ]
    }]
})";

/// Writes "<event>@<frame>" for every animation event its object receives.
class EventEar : public Component {
public:
    explicit EventEar(std::shared_ptr<std::vector<std::string>> journal) : m_Journal(std::move(journal)) {}
    void OnAnimationEvent(const std::string& name) override {
        m_Journal->push_back(name + "@" + std::to_string(gameObject().engine().time().frameCount()));
        if (name == "Woosh") {
            // The event's parameters are read from the animator while the callback runs; outside
            // of it firingEvent() is null. For "Woosh" this adds a second entry, "air3".
            const AnimationEvent* event = GetComponent<Animator>()->firingEvent();
            m_Journal->push_back(event ? event->stringParameter + std::to_string(event->intParameter) : "none");
        }
        // Runs after the journal entry, so an event is recorded even if the handler then changes
        // the state.
        if (onEvent) {
            onEvent(name);
        }
    }
    std::function<void(const std::string&)> onEvent;

private:
    std::shared_ptr<std::vector<std::string>> m_Journal;
};

// No frame runs during construction, so the first tick of a test is frame 1. The frame numbers
// expected in the journal rely on that.
class AnimatorTest : public EngineTest {
protected:
    AnimatorTest() {
        EXPECT_TRUE(animation().Load(nlohmann::json::parse(kData), "data/animation/animations.json"));
        GameObject& go = Make("Axe");
        ear = &go.AddComponent<EventEar>(journal);
        animator = &go.AddComponent<Animator>();
        animator->SetController(animation().FindController("Axe"));
        // Frames of 0.05 s, exact in binary fractions of the event times below.
        engine().time().SetMaximumDeltaTime(10.0f);
    }
    AnimationSystem& animation() { return engine().System<AnimationSystem>(); }
    void Frames(int count, float dt = 0.05f) {
        for (int i = 0; i < count; ++i) {
            engine().Tick(dt);
        }
    }

    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
    EventEar* ear = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ASwingRaisesItsEventsOnceAtTheirTimesAndReturns) {
    Frames(1);
    animator->SetTrigger("Hit");
    Frames(1); // frame 2 enters the swing and plays 0 .. 0.05
    EXPECT_TRUE(animator->IsInState("Swing"));
    EXPECT_FALSE(animator->IsTriggerSet("Hit"));
    // Runs up to frame 26. "Idle" is back for about 0.25 s by then, short of its "Step" event at
    // 0.5, so the journal holds the swing's entries alone.
    Frames(24);
    // 0.1 is passed in frame 4 (0.10 .. 0.15), 0.4 in frame 10 (0.40 .. 0.45); the swing ends in frame 21.
    EXPECT_EQ(*journal, (std::vector<std::string>{"Woosh@4", "air3", "Hit@10"}));
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_EQ(animator->firingEvent(), nullptr);

    journal->clear();
    // At double speed a frame covers 0.1 s of the clip. Frame 27 plays 0 .. 0.1, and an event at
    // the end of a step waits for the next one: "Woosh" comes in frame 28 (0.1 .. 0.2) and "Hit"
    // in frame 31 (0.4 .. 0.5).
    animator->SetFloat("Hit Speed", 2.0f);
    animator->SetTrigger("Hit");
    Frames(5);
    EXPECT_EQ(*journal, (std::vector<std::string>{"Woosh@28", "air3", "Hit@31"}));
}

TEST_F(AnimatorTest, ALoopRaisesItsEventOncePerRunAlsoAcrossTheWrap) {
    Frames(9); // 0 .. 0.45: the step at 0.5 is not passed yet
    EXPECT_TRUE(journal->empty());
    Frames(2);
    EXPECT_EQ(journal->size(), 1u);
    animator->Advance(1.9f); // 0.55 .. 2.45: wraps, and 0.5 of the second run is not reached
    EXPECT_EQ(journal->size(), 1u);
    animator->Advance(0.1f); // passes 2.5
    EXPECT_EQ(journal->size(), 2u);
    // Goes from 2.55 to 6.55 and passes the event at 4.5 and 6.5, so a single long step raises it
    // twice.
    animator->Advance(4.0f); // two more runs in one step
    EXPECT_EQ(journal->size(), 4u);
    // The normalized time keeps counting whole runs instead of wrapping: 6.55 s of a 2 s clip is
    // 3.275.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 6.55f / 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, ALoopsEventAtItsVeryEndFiresInTheFrameThatEndsOnTheWrap) {
    animator->SetController(animation().FindController("Creature"));
    // Steps of 0.25 add up to 1.0 without rounding error. An event at the clip's very end has no
    // later moment in the run, so it must fire in the step that reaches the end.
    Frames(4, 0.25f); // 0 .. 1.0 exactly: the run ends on the frame's last moment
    EXPECT_EQ(*journal, (std::vector<std::string>{"Exhale@4"}));
    // Frame 8 ends the second run at 2.0. Frame 9 is there to show that the start of the next run
    // does not raise the event again.
    Frames(5, 0.25f);
    EXPECT_EQ(*journal, (std::vector<std::string>{"Exhale@4", "Exhale@8"}));
}

TEST_F(AnimatorTest, ATransitionFromAnyStateGoesBeforeTheCurrentStatesOwn) {
    animator->SetController(animation().FindController("Creature"));
    Frames(1);
    // Both are ready in the same frame; the own one is listed first, yet the death is taken.
    animator->SetBool("Walk", false);
    animator->SetTrigger("Die");
    Frames(1);
    // Taking the transition out of "Walk" first would have led to "Idle" in this frame.
    EXPECT_TRUE(animator->IsInState("Dead"));
}

TEST_F(AnimatorTest, PlayStartsAStateAndAnEventAtTheEndFiresOnce) {
    animator->Play("Reload");
    // Frame 30 plays 1.45 .. 1.5 and so reaches both the event and the exit time. The event must
    // still fire before "Idle" takes over; the remaining five frames show that it does not repeat.
    Frames(35);
    EXPECT_EQ(*journal, (std::vector<std::string>{"ReloadDone@30"}));
    EXPECT_TRUE(animator->IsInState("Idle"));

    // An unknown state leaves a warning and the current state as it was.
    animator->Play("Sprint");
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{"Animator on \"Axe\": state \"Sprint\" could not be found."}));
    // Without a layer given, Play finds the state in whichever layer has it. The base layer stays
    // in "Idle".
    animator->Play("Flinch"); // only the second layer has it
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "Flinch");
    EXPECT_TRUE(animator->IsInState("Idle", 0));
}

TEST_F(AnimatorTest, AHandlerThatChangesStateStopsTheRestOfTheOldStatesEvents) {
    ear->onEvent = [this](const std::string& name) {
        if (name == "Woosh") {
            animator->Play("Reload");
        }
    };
    animator->Play("Swing");
    // The step from 0 to 0.5 covers the events at 0.1 and 0.4, raised in order of time. Once the
    // first handler leaves "Swing", its "Hit" must not follow. No engine frame has run yet, hence
    // "@0".
    animator->Advance(0.5f); // would pass Woosh and Hit
    EXPECT_EQ(*journal, (std::vector<std::string>{"Woosh@0", "air3"}));
    EXPECT_TRUE(animator->IsInState("Reload"));
}

TEST_F(AnimatorTest, ParametersConditionsAndWarnings) {
    EXPECT_TRUE(animator->HasParameter("Walk"));
    EXPECT_FALSE(animator->HasParameter("Run"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Hit Speed"), 1.0f);
    EXPECT_EQ(animator->GetInteger("Ammo"), 3);
    animator->SetBool("Walk", true);
    EXPECT_TRUE(animator->GetBool("Walk"));
    // Neither an unknown name nor a setter of the wrong kind throws; each leaves one warning.
    animator->SetBool("Run", true);
    animator->SetFloat("Walk", 1.0f);
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{"Animator on \"Axe\": parameter \"Run\" does not exist.",
                                        "Animator on \"Axe\": SetFloat of parameter \"Walk\", which is a bool."}));

    // The transition to "Empty" asks for less than 1. The default of 3 kept it closed until now,
    // and the next frame takes it.
    animator->SetInteger("Ammo", 0);
    Frames(1);
    EXPECT_TRUE(animator->IsInState("Empty"));

    // Weights above 1 are stored as given.
    animator->SetLayerWeight(1, 1.5f);
    EXPECT_EQ(animator->GetLayerWeight(1), 1.5f);
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(animator->layerCount(), 2);

    Animator& bare = Make("Bare").AddComponent<Animator>();
    bare.SetTrigger("Hit");
    bare.Play("Idle");
    EXPECT_FALSE(bare.HasParameter("Hit"));
    EXPECT_EQ(log().warnings().size(), 2u); // no controller: quietly nothing
}

TEST_F(AnimatorTest, DisablingPausesAndDeactivatingResets) {
    animator->Play("Swing");
    animator->SetBool("Walk", true);
    animator->SetEnabled(false);
    // These 1.5 s would pass both events of the swing if time still ran. Disabling stops the clip
    // but keeps state and parameters.
    Frames(30);
    EXPECT_TRUE(journal->empty());
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Swing"));
    EXPECT_TRUE(animator->GetBool("Walk"));

    // Deactivating the object goes further than disabling the component: the state returns to the
    // layer's default and the parameters to the controller's defaults.
    animator->gameObject().SetActive(false);
    animator->gameObject().SetActive(true);
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_FALSE(animator->GetBool("Walk"));

    // At speed 0 the swing is entered but stays at its start, so 30 frames never reach the event
    // at 0.1.
    animator->SetSpeed(0.0f);
    animator->Play("Swing");
    Frames(30);
    EXPECT_TRUE(journal->empty());
}

TEST_F(AnimatorTest, CopiesRunOnTheirOwn) {
    animator->SetBool("Walk", true);
    GameObject& copy = engine().Instantiate(animator->gameObject());
    Animator* twin = copy.GetComponent<Animator>();
    ASSERT_NE(twin, nullptr);
    // The controller is shared between the copies, while parameters and triggers belong to each
    // animator.
    EXPECT_EQ(twin->controller(), animator->controller());
    EXPECT_FALSE(twin->GetBool("Walk")) << "a copy starts from the controller's parameters, not the original's";
    twin->SetTrigger("Hit");
    EXPECT_FALSE(animator->IsTriggerSet("Hit"));
}

TEST(AnimationData, EveryFaultIsNamedWithItsPlace) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    LogCapture log(engine);
    AnimationSystem& animation = engine.System<AnimationSystem>();
    // Loading goes on past each fault, so a single document can check them all. The result is
    // false even though the usable parts are kept.
    const auto doc = nlohmann::json::parse(R"({
        "clips": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "Late"}, {"time": 0.5}]},
                  {"name": "B", "length": -1}, {"name": "A", "length": 1}],
        "controllers": [{"name": "C",
            "parameters": [{"name": "x", "type": "flaot"}, {"name": "b", "type": "bool", "default": 1}],
            "layers": [{"defaultState": "Nope",
                "states": [{"name": "S", "clip": "Missing"}, {"name": "S"}, {"name": "T", "speedParameter": "x"}],
                "transitions": [{"to": "Gone"}, {"from": "S", "to": "T", "conditions": [{"parameter": "y"}]},
                                {"from": "Any", "to": "S", "conditions": [{"parameter": "b", "mode": "greater"}]}]}]}]
    })");
    EXPECT_FALSE(animation.Load(doc, "data/animation/animations.json"));
    const std::string f = "data/animation/animations.json: ";
    // A fault can cause later ones. Parameters "x" and "b" are dropped for their bad kind and
    // default, so the state and the condition that use them report unknown names; the mode
    // "greater" on a bool is not reached. The default state is checked after the states, once
    // their names are known.
    EXPECT_EQ(log.errors(),
              (std::vector<std::string>{
                  f + "clips[0].events[0].time: expected a time within the clip, 0 to its length",
                  f + "clips[0].events[1].function: expected a text",
                  f + "clips[1].length: expected the clip's length in seconds, 0 or more",
                  f + "clips[2].name: the clip \"A\" is already defined",
                  f + "controllers[0].parameters[0].type: unknown kind \"flaot\" (float, int, bool or trigger)",
                  f + "controllers[0].parameters[1].default: expected a default of the kind bool",
                  f + "controllers[0].layers[0].states[0].clip: unknown clip \"Missing\"",
                  f + "controllers[0].layers[0].states[1].name: the state \"S\" is already defined",
                  f + "controllers[0].layers[0].states[2].speedParameter: unknown float parameter \"x\"",
                  f + "controllers[0].layers[0].defaultState: unknown state \"Nope\"",
                  f + "controllers[0].layers[0].transitions[0].to: unknown state \"Gone\"",
                  f + "controllers[0].layers[0].transitions[1].conditions[0].parameter: unknown parameter \"y\"",
                  f + "controllers[0].layers[0].transitions[2].conditions[0].parameter: unknown parameter \"b\"",
              }));
    // What was sound still loads.
    ASSERT_NE(animation.FindClip("A"), nullptr);
    // Both faulty events are dropped, but the clip itself stays.
    EXPECT_TRUE(animation.FindClip("A")->events.empty());
    ASSERT_NE(animation.FindController("C"), nullptr);
    // The first "S" and "T" remain. An unknown clip or speed parameter does not cost a state its
    // place, whereas the second "S" is refused as a duplicate.
    EXPECT_EQ(animation.FindController("C")->layers[0].states.size(), 2u);
}

} // namespace
} // namespace kindling::test
