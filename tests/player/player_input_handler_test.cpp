// The input mapping: named buttons and axes over the touch-controls layer, and the handler that turns them into the
// player hub's channels every frame.

#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "platform/engine/transform.h"
#include "platform/input/input_layer.h"
#include "platform/ui/gui.h"
#include "player/cf2_fix.h"
#include "player/input_manager.h"
#include "player/player_input_handler.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace kindling::test {
namespace {

using Button = InputData::Button;
using Axis = InputData::Axis;

/// The set the tests play with: the handler's names on the desktop keys.
InputData DesktopSet() {
    // Each entry pairs a button name with the key the tests press for it, so a test that holds
    // KeyCode::E is pressing "Interact". The axes below come from the handler's own list, so the
    // set follows that list without a second copy of the names here.
    InputData data;
    const std::pair<const char*, KeyCode> buttons[] = {
        {"Open Inventory", KeyCode::Tab}, {"Close Inventory", KeyCode::Escape},
        {"Interact", KeyCode::E},         {"Jump", KeyCode::Space},
        {"Run", KeyCode::LeftShift},      {"Crouch", KeyCode::C},
        {"Attack", KeyCode::Mouse0},      {"Aim", KeyCode::Mouse1},
        {"Reload", KeyCode::R},           {"Map", KeyCode::M},
        {"Place Object", KeyCode::F}};
    for (const auto& [name, key] : buttons) {
        data.m_Buttons.emplace_back(name, key);
    }
    // The same string serves as the name the handler asks for and as the native axis read from the
    // layer. That is why a test can write layer.SetAxisValue("Mouse X", ...) and find the value
    // under "Mouse X" in the input manager.
    for (const char* axis : PlayerInputHandler::kAxisNames) {
        data.m_Axes.emplace_back(axis, ET::StandaloneAxisType::Native, axis);
    }
    return data;
}

// Gives a test the key layer and an input manager that already holds the desktop set. The tests
// write raw keys into the layer, run a frame, and then read named buttons and axes from the
// manager.
class InputTest : public EngineTest {
protected:
    InputLayer& layer = engine().System<InputLayer>();
    InputManager& input = Make("Input Manager").AddComponent<InputManager>();

    // The set is installed in the constructor, before any frame runs, so the first frame of a test
    // already knows the names.
    InputTest() { input.SetInputData(DesktopSet()); }

    // Changes only the listed keys and leaves the others as they were. A key stays down over later
    // frames until it is set to false, and the tests run a frame before reading the result.
    void Hold(std::initializer_list<KeyCode> keys, bool held = true) {
        for (KeyCode key : keys) {
            layer.SetKey(key, held);
        }
    }
};

// Follows one key through press, hold and release. The down and up answers each belong to the
// single frame in which the key changed, while GetButton stays true for as long as the key is
// held.
TEST_F(InputTest, ButtonsReadTheirKeysAndAnUnknownNameIsNeverPressed) {
    Hold({KeyCode::E});
    RunFrames(1);
    EXPECT_TRUE(input.GetButton("Interact"));
    EXPECT_TRUE(input.GetButtonDown("Interact"));
    EXPECT_FALSE(input.GetButtonUp("Interact"));
    EXPECT_FALSE(input.GetButton("interact")) << "names are compared exactly";
    EXPECT_FALSE(input.GetButton("Fly"));
    RunFrames(1);
    EXPECT_TRUE(input.GetButton("Interact"));
    EXPECT_FALSE(input.GetButtonDown("Interact"));
    Hold({KeyCode::E}, false);
    RunFrames(1);
    EXPECT_FALSE(input.GetButton("Interact"));
    EXPECT_TRUE(input.GetButtonUp("Interact"));
    // An unknown button name is silent, unlike a missing axis, which is logged.
    EXPECT_TRUE(log().errors().empty());
}

TEST_F(InputTest, CustomAxesAddTheirKeysAndOnlyCustomAxesAreNormalised) {
    // L is the positive key and J the negative one. Their contributions are summed, so both held
    // give 1 - 1 = 0.
    Axis strafe("Strafe", ET::StandaloneAxisType::Custom, KeyCode::L, KeyCode::J, "");
    strafe.SetNormalize(true);
    input.AddAxis(strafe);
    Axis look("Look", ET::StandaloneAxisType::Native, "Mouse X");
    look.SetNormalize(true);
    input.AddAxis(look);

    struct Case {
        std::vector<KeyCode> held;
        float expected;
    } const cases[] = {{{}, 0.0f}, {{KeyCode::L}, 1.0f}, {{KeyCode::J}, -1.0f}, {{KeyCode::L, KeyCode::J}, 0.0f}};
    for (const Case& c : cases) {
        // Both keys are released before each case because the layer remembers them. Without this,
        // the J case would still have L held and would read 0 instead of -1.
        Hold({KeyCode::L, KeyCode::J}, false);
        for (KeyCode key : c.held) {
            layer.SetKey(key, true);
        }
        RunFrames(1);
        // The trace shows only how many keys are held, so the L case and the J case both appear as
        // 1.
        SCOPED_TRACE(c.held.size());
        EXPECT_EQ(input.GetAxis("Strafe"), c.expected);
        EXPECT_EQ(input.GetAxisRaw("Strafe"), c.expected);
    }
    // The value 3 lies outside -1 to 1 on purpose: if the normalise flag set on "Look" had any
    // effect on a native axis, the reading could not stay at 3.
    layer.SetAxisValue("Mouse X", 3.0f);
    RunFrames(1);
    EXPECT_EQ(input.GetAxisRaw("Look"), 3.0f) << "a native axis keeps the layer's value";
}

TEST_F(InputTest, AMissingAxisIsOneErrorNamingItAndReadsZero) {
    // Six reads over three frames must add up to one log entry, so the report is made once for the
    // axis and not once per read or per frame.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(input.GetAxis("Swim"), 0.0f);
        EXPECT_EQ(input.GetAxisRaw("Swim"), 0.0f);
        RunFrames(1);
    }
    EXPECT_EQ(log().errors(), std::vector<std::string>{"InputManager on \"Input Manager\": the axis \"Swim\" is not in "
                                                       "the input set; it reads 0."});
}

TEST_F(InputTest, DefaultsAndClearingActOnTheListTheModeNames) {
    // The fixture's desktop set has to go first, because the comparisons below cover the whole
    // lists and would also see its entries.
    input.ClearAll();
    input.SetupDefaults(ET::InputType::Standalone, ET::InputMode::Buttons);
    input.SetupDefaults(ET::InputType::Standalone, ET::InputMode::Axes);
    input.SetupDefaults(ET::InputType::Mobile, ET::InputMode::Axes);
    // A type outside the ones used above must pass quietly. The complete lists compared below
    // would show anything it added.
    input.SetupDefaults(static_cast<ET::InputType>(7), ET::InputMode::Axes);
    std::vector<std::string> buttons;
    for (const Button& b : input.InputData().m_Buttons) {
        // Joins the name to the numeric key code, so one string checks both; a Jump button on code
        // 32 becomes "Jump=32". Comparing the list as a whole also fixes the order of the
        // defaults.
        buttons.push_back(b.Name() + "=" + std::to_string(static_cast<int>(b.Key())));
    }
    EXPECT_EQ(buttons,
              (std::vector<std::string>{"Sprint=304", "Attack=323", "Jump=32", "Crouch=99", "Reload=114", "Map=109"}));
    std::vector<std::string> axes;
    for (const Axis& a : input.InputData().m_Axes) {
        // A custom axis has no native name, so its entry ends right after the separator, as in
        // "Movement Axis>".
        axes.push_back(a.AxisName() + ">" + a.NativeAxisName());
    }
    EXPECT_EQ(axes, (std::vector<std::string>{"Horizontal Axis>Horizontal", "Vertical Axis>Vertical", "Mouse X>Mouse X",
                                              "Mouse Y>Mouse Y", "Movement Axis>"}));
    EXPECT_EQ(input.FindAxis("Movement Axis")->AxisType(), ET::StandaloneAxisType::Custom);

    // A mode that names neither list must leave the buttons alone; the count of 6 below would fail
    // if it cleared them.
    input.Clear(static_cast<ET::InputMode>(5));
    input.Clear(ET::InputMode::Axes);
    EXPECT_TRUE(input.InputData().m_Axes.empty());
    EXPECT_EQ(input.InputData().m_Buttons.size(), 6u);
    input.Clear(ET::InputMode::Buttons);
    EXPECT_TRUE(input.InputData().m_Buttons.empty());
}

/// The player with its hub and input handler; every hub call the handler makes is written to `calls`.
class HandlerTest : public InputTest {
protected:
    // The hub is a member and therefore exists before the constructor body adds the handler to the
    // same object. The input manager is older still, since the base class makes it. Keep this
    // order: a handler added while there is no input manager disables itself.
    GameObject& playerObject = Make("Male_Player");
    PlayerEventHandler& player = playerObject.AddComponent<PlayerEventHandler>();
    PlayerInputHandler* handler = nullptr;
    std::vector<std::string> calls;

    HandlerTest() {
        handler = &playerObject.AddComponent<PlayerInputHandler>();
        // These five are activities with a start and an end, so they are recorded through tryers
        // and a stop listener. The other five hub members below are single events and need one
        // listener each.
        Record(player.Jump, "Jump");
        Record(player.Run, "Run");
        Record(player.Crouch, "Crouch");
        Record(player.Aim, "Aim");
        Record(player.ShowMap, "ShowMap");
        player.InteractOnce.AddListener(Unowned([this] { calls.push_back("InteractOnce"); }));
        player.AttackOnce.AddListener(Unowned([this] { calls.push_back("AttackOnce"); }));
        player.AttackContinuously.AddListener(Unowned([this] { calls.push_back("AttackContinuously"); }));
        player.Reload.AddListener(Unowned([this] { calls.push_back("Reload"); }));
        player.PlaceObject.AddListener(Unowned([this] { calls.push_back("PlaceObject"); }));
        // One frame runs with no key held so that the handler has done its first update, which
        // also sets CanShowObjectPreview. Whatever it called is dropped, so each test begins with
        // an empty list.
        RunFrames(1);
        calls.clear();
    }

    // The fixture outlives every callback, so plain lambdas bound by `this` are safe.
    void Record(Activity& activity, const char* name) {
        // The tryers show that the handler asked, and the stop listener shows that the activity
        // really ended. A polite stop therefore leaves two entries, "Crouch.TryStop" and
        // "Crouch.Stopped", while a forced one leaves only "Run.Stopped" because no tryer is
        // consulted.
        activity.AddStartTryer(Unowned([this, name] { return Note(name, ".TryStart"); }));
        activity.AddStopTryer(Unowned([this, name] { return Note(name, ".TryStop"); }));
        activity.AddStopListener(Unowned([this, name] { calls.push_back(std::string(name) + ".Stopped"); }));
    }
    // Returns true so that the recording tryer also grants the request. Returning false would
    // refuse it, and the activities would not start in these tests.
    bool Note(const char* name, const char* what) {
        calls.push_back(std::string(name) + what);
        return true;
    }

    /// One frame with exactly these keys held; the hub calls it made.
    std::vector<std::string> Frame(std::initializer_list<KeyCode> keys) {
        // Every key is released before the wanted ones are set, so nothing leaks in from the
        // previous call. No frame runs between the two steps, so a key held in two successive
        // calls counts as held and not as pressed again.
        for (int code = 1; code < kKeyCodeCount; ++code) {
            layer.SetKey(static_cast<KeyCode>(code), false);
        }
        Hold(keys);
        // Cleared just before the frame, so hub calls that the test itself caused between frames
        // are not counted as the handler's.
        calls.clear();
        RunFrames(1);
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(HandlerTest, EachFrameTurnsTheHeldButtonsIntoHubCallsInTheHandlersOrder) {
    // One step is one frame: the keys held during it and the exact hub calls expected from it, in
    // order.
    struct Step {
        std::vector<KeyCode> keys;
        Calls expected;
    };
    // The steps of a case share state. In the run case, Shift alone does nothing, Shift with W
    // asks to run, letting go of W changes nothing, and letting go of Shift ends the run.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"interact: once on the press, held as a value",
         {{{KeyCode::E}, {"InteractOnce"}}, {{KeyCode::E}, {}}, {{}, {}}}},
        {"run held while standing: nothing until forward input, then only the release ends it",
         {{{KeyCode::LeftShift}, {}},
          {{KeyCode::LeftShift, KeyCode::W}, {"Run.TryStart"}},
          {{KeyCode::LeftShift}, {}},
          {{}, {"Run.Stopped"}}}},
        {"crouch toggles",
         {{{KeyCode::C}, {"Crouch.TryStart"}}, {{}, {}}, {{KeyCode::C}, {"Crouch.TryStop", "Crouch.Stopped"}}}},
        {"attack: held first, then the press, on the first frame",
         {{{KeyCode::Mouse0}, {"AttackContinuously", "AttackOnce"}},
          {{KeyCode::Mouse0}, {"AttackContinuously"}},
          {{}, {}}}},
        {"aim is held", {{{KeyCode::Mouse1}, {"Aim.TryStart"}}, {{KeyCode::Mouse1}, {}}, {{}, {"Aim.Stopped"}}}},
        {"one frame, in order",
         {{{KeyCode::E, KeyCode::Space, KeyCode::C, KeyCode::Mouse0, KeyCode::R, KeyCode::M},
           {"InteractOnce", "Jump.TryStart", "Crouch.TryStart", "AttackContinuously", "AttackOnce", "Reload",
            "ShowMap.TryStart"}},
          {{}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            // Does the same as Frame, which cannot be used here because it takes an initializer
            // list and the step holds a vector.
            for (int code = 1; code < kKeyCodeCount; ++code) {
                layer.SetKey(static_cast<KeyCode>(code), false);
            }
            for (KeyCode key : step.keys) {
                layer.SetKey(key, true);
            }
            calls.clear();
            RunFrames(1);
            EXPECT_EQ(calls, step.expected);
        }
        // A case may end with an activity still on, as the last one does with crouch, and a crouch
        // left active would turn the next press of C into a stop.
        player.Crouch.ForceStop();
        player.Aim.ForceStop();
        player.Run.ForceStop();
        // Empty frames let the release of the last keys be seen. The crouch case ends with C down,
        // so without them a following case that uses C would not get a new press.
        Frame({});
        Frame({});
    }
}

TEST_F(HandlerTest, MovementAndLookFollowTheAxesUntilTheViewIsLocked) {
    // Axis values stay in the layer until they are overwritten, so the same look values are still
    // there when the view is unlocked further down.
    layer.SetAxisValue("Mouse X", 0.5f);
    layer.SetAxisValue("Mouse Y", -0.25f);
    Frame({KeyCode::W, KeyCode::D});
    EXPECT_GT(player.MovementInput.Get().x, 0.0f);
    EXPECT_GT(player.MovementInput.Get().y, 0.0f);
    EXPECT_EQ(player.LookInput.Get(), Vector2(0.5f, -0.25f));

    // Locked: zero input, and no action starts whatever is pressed.
    player.ViewLocked.Set(true);
    EXPECT_EQ(Frame({KeyCode::W, KeyCode::E, KeyCode::Space, KeyCode::Mouse0, KeyCode::C, KeyCode::R}), Calls{});
    // The frame before left positive movement, so this shows that locking writes zero to the
    // channels and does not merely stop updating them.
    EXPECT_EQ(player.MovementInput.Get(), Vector2::zero());
    EXPECT_EQ(player.LookInput.Get(), Vector2::zero());

    player.ViewLocked.Set(false);
    layer.SetAxisValue("Mouse ScrollWheel", 0.1f);
    // The look input is back in the first unlocked frame, without the axes being set again.
    Frame({});
    EXPECT_EQ(player.ScrollValue.Get(), 0.1f);
    EXPECT_EQ(player.LookInput.Get(), Vector2(0.5f, -0.25f));
}

TEST_F(HandlerTest, RunningNeedsTheGround) {
    player.IsGrounded.Set(false);
    EXPECT_EQ(Frame({KeyCode::LeftShift, KeyCode::W}), Calls{});
    player.IsGrounded.Set(true);
    // Shift and W were already held in the air, so landing starts the run without a new press.
    EXPECT_EQ(Frame({KeyCode::LeftShift, KeyCode::W}), Calls{"Run.TryStart"});
    EXPECT_EQ(Frame({KeyCode::LeftShift, KeyCode::S}), Calls{}) << "the movement controller ends a backward run";
}

TEST_F(HandlerTest, PlacingNeedsAFrameWithoutThePressBeforeIt) {
    EXPECT_TRUE(player.CanShowObjectPreview.Get()) << "the first frame set it";
    // The preview flag from the constructor's frame allows this placement. The placement clears
    // the flag, and the next frame without the press sets it again.
    EXPECT_EQ(Frame({KeyCode::F}), Calls{"PlaceObject"});
    EXPECT_FALSE(player.CanShowObjectPreview.Get()) << "a placement hides the preview";
    EXPECT_EQ(Frame({}), Calls{});
    EXPECT_TRUE(player.CanShowObjectPreview.Get());
    player.CanShowObjectPreview.Set(false);
    // The press of a frame that does not set the flag places nothing.
    layer.SetKey(KeyCode::F, true);
    // The flag was cleared by hand after the last frame, and a frame with the button pressed does
    // not restore it before the placement is considered.
    calls.clear();
    RunFrames(1);
    EXPECT_EQ(calls, Calls{});
}

TEST_F(HandlerTest, AMissingAxisLeavesTheRestOfTheFrameRunning) {
    InputData data = DesktopSet();
    // Removing the first entry works because the set was filled in the order of kAxisNames, where
    // "Horizontal" comes first.
    data.m_Axes.erase(data.m_Axes.begin()); // "Horizontal"
    input.SetInputData(data);
    EXPECT_EQ(Frame({KeyCode::E, KeyCode::W}), Calls{"InteractOnce"});
    Frame({KeyCode::W});
    // Forward movement still arrives although the sideways axis is gone: the missing one counts as
    // 0 and the other keeps its value.
    EXPECT_GT(player.MovementInput.Get().y, 0.0f);
    EXPECT_EQ(log().errors(), std::vector<std::string>{"InputManager on \"Input Manager\": the axis \"Horizontal\" is "
                                                       "not in the input set; it reads 0."});
}

TEST_F(HandlerTest, TheHelpOverlayListsTheDesktopKeysAndItsButtonQuits) {
    handler->m_ShowControls = true;
    RunFrames(1);
    const Overlay& overlay = engine().System<Overlay>();
    // Ten key lines and the quit button make 11. The assertion stops the test here because the
    // code below indexes up to 10.
    ASSERT_EQ(overlay.widgetCount(), 11u);
    EXPECT_EQ(overlay.widgets()[0].text, "Unlock cursor - Escape");
    // The line starts at 1920 - 158 = 1762 and is 150 wide, so it ends at 1912, 8 short of 1920.
    EXPECT_EQ(overlay.widgets()[0].rect, Rect(1920 - 158, 32, 150, 20));
    const Overlay::Widget& quit = overlay.widgets()[10];
    EXPECT_EQ(quit.text, "Quit!");
    // Rows are 24 apart, so the eleventh widget sits at 32 + 240 = 272. With a height of 20, that
    // leaves a gap of 4 between rows.
    EXPECT_EQ(quit.rect.y, 32 + 10 * 24);
    engine().System<Overlay>().Click(quit.rect.center());
    // The click is followed by one more frame before the quit request is checked.
    RunFrames(1);
    EXPECT_TRUE(engine().application().quitRequested);
}

// Uses a bare engine because the fixtures above always create an input manager. No frame is run,
// so the handler must already be disabled when AddComponent returns.
TEST(InputHandlerWithoutManagerTest, DisablesItself) {
    Engine engine;
    GameObject& object = GameObject::Create("Male_Player");
    object.AddComponent<PlayerEventHandler>();
    auto& handler = object.AddComponent<PlayerInputHandler>();
    EXPECT_FALSE(handler.enabled());
}

class CF2FixTest : public EngineTest {};

TEST_F(CF2FixTest, MovedButtonsGoBackOneASecondAndGoneOnesAreSkipped) {
    GameObject& a = Make("Jump Button");
    GameObject& b = Make("Run Button");
    GameObject& c = Make("Gone Button");
    a.transform().SetLocalPosition({1, 0, 0});
    b.transform().SetLocalPosition({2, 0, 0});
    CF2Fix& fix = Make("Controls").AddComponent<CF2Fix>();
    // The list holds one object twice and one empty reference, so five entries must shrink to the
    // three distinct objects.
    fix.AllButtonObject = {Ref<GameObject>(&a), Ref<GameObject>(&b), Ref<GameObject>(&a), Ref<GameObject>(&c),
                           Ref<GameObject>()};
    RunFrames(1);
    ASSERT_EQ(fix.AllButtons().size(), 3u) << "each object once; the empty entry is left out";
    engine().Destroy(c);
    a.transform().SetLocalPosition({9, 9, 9});
    b.transform().SetLocalPosition({8, 8, 8});
    // Just over one second: the first turn has passed and the second has not. The small excess
    // keeps the check clear of the exact boundary.
    RunSeconds(1.05f);
    EXPECT_EQ(a.transform().localPosition(), Vector3(1, 0, 0));
    EXPECT_EQ(b.transform().localPosition(), Vector3(8, 8, 8)) << "its turn comes a second later";
    RunSeconds(1.0f);
    EXPECT_EQ(b.transform().localPosition(), Vector3(2, 0, 0));
    a.transform().SetLocalPosition({7, 7, 7});
    // The turns go a, b, c. With c destroyed, the third second goes straight back to a, because a
    // dead entry is skipped without using up its second.
    RunSeconds(1.0f);
    EXPECT_EQ(a.transform().localPosition(), Vector3(1, 0, 0)) << "the destroyed entry takes no turn";
}

TEST_F(CF2FixTest, WithNothingToInspectTheRoutineStillWaits) {
    CF2Fix& fix = Make("Controls").AddComponent<CF2Fix>();
    GameObject& gone = Make("Gone");
    // The object is alive when the list is read on the first frame and destroyed afterwards, so
    // the routine is left with an entry but nothing to move.
    fix.AllButtonObject = {Ref<GameObject>(&gone)};
    RunFrames(1);
    engine().Destroy(gone);
    RunSeconds(3.0f); // a routine that never waited would hang this frame loop
    SUCCEED();
}

} // namespace
} // namespace kindling::test
