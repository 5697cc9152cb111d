/*
 * Checks the input layer from scripted text to what the game reads: key names and codes, axis
 * smoothing, and every kind of script step from key presses to interface clicks. A script is
 * parsed into frame-numbered steps, its axis names are checked against the layer, and a
 * ScriptedInput then becomes the layer's backend, played one frame per RunFrames step. Parse
 * errors gather in DataErrors with file and line, while steps that fail during play are skipped
 * with a logged warning.
 */
#include "platform/input/input_layer.h"
#include "platform/input/input_script.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

class InputTest : public EngineTest {
protected:
    InputLayer& input() { return engine().System<InputLayer>(); }

    // Parsing needs the frame time to turn seconds into frames. It accepts any axis name, so
    // CheckAxes must compare the names with the layer before the script is moved into the backend.
    void Play(const std::string& text) {
        DataErrors errors;
        auto script = InputScript::Parse(text, "walk.txt", kFrameTime, errors);
        ASSERT_TRUE(script) << ::testing::PrintToString(errors.lines());
        ASSERT_TRUE(script->CheckAxes(input(), errors));
        input().SetBackend(std::make_unique<ScriptedInput>(std::move(*script)));
    }
};

TEST(KeyCodes, NumberedAsTheCommonEngineNumbersThem) {
    const std::pair<const char*, int> keys[] = {{"Space", 32},      {"C", 99},       {"M", 109},         {"R", 114},
                                                {"LeftShift", 304}, {"Mouse0", 323}, {"Mouse1", 324},    {"Tab", 9},
                                                {"Escape", 27},     {"Alpha1", 49},  {"UpArrow", 273},   {"F1", 282},
                                                {"Keypad0", 256},   {"A", 97},       {"RightShift", 303}};
    for (const auto& [name, code] : keys) {
        // An unknown name becomes None and fails with the name printed, instead of reading an
        // empty optional.
        EXPECT_EQ(static_cast<int>(ParseKeyCode(name).value_or(KeyCode::None)), code) << name;
        EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(code)), name);
    }
    EXPECT_EQ(ParseKeyCode("304"), KeyCode::LeftShift);
    EXPECT_EQ(ParseKeyCode("space"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(ParseKeyCode("200"), std::nullopt) << "a number that names no key";
    // Names and codes must round-trip over the whole range; codes without a name are skipped.
    for (int code = 0; code < kKeyCodeCount; ++code) {
        const std::string_view name = KeyCodeName(static_cast<KeyCode>(code));
        if (!name.empty()) {
            EXPECT_EQ(ParseKeyCode(name), static_cast<KeyCode>(code)) << name;
        }
    }
}

TEST_F(InputTest, AScriptDrivesKeysAxesAndTheCursorFrameByFrame) {
    // Frames count from 1. A press without a length lasts one frame, "down" holds until "up", and
    // the 2 after the axis value is its length in frames. The 0.1 s step falls on frame 6,
    // together with the lock.
    Play(R"(# walk forward, jump, look
at 2 down W
at 3 press Space
at 5 up W
at 2 axis "Mouse X" 0.5 2
at 0.1s cursor 100 200   # the first frame at or past a tenth of a second
at 6 lock locked
at 7 quit
)");
    struct Frame {
        bool w, wDown, wUp, space, spaceDown, spaceUp;
        float vertical, verticalRaw, mouseX;
    };
    // The axis moves by 3 a second toward its target, at 60 frames a second 0.05 a frame. W is
    // down in frames 2 to 4, so Vertical climbs to 3 steps; on release the raw value is 0 at once
    // while the smoothed one falls back one step a frame.
    const float step = 3.0f * kFrameTime;
    const Frame expected[] = {
        {false, false, false, false, false, false, 0.0f, 0.0f, 0.0f},
        {true, true, false, false, false, false, step, 1.0f, 0.5f},
        {true, false, false, true, true, false, 2 * step, 1.0f, 0.5f},
        {true, false, false, false, false, true, 3 * step, 1.0f, 0.0f},
        {false, false, true, false, false, false, 2 * step, 0.0f, 0.0f},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        RunFrames(1);
        const Frame& f = expected[i];
        // Some values are read through the layer and some through the static Input, which must
        // show the same state.
        EXPECT_EQ(input().GetKey(KeyCode::W), f.w);
        EXPECT_EQ(input().GetKeyDown(KeyCode::W), f.wDown);
        EXPECT_EQ(input().GetKeyUp(KeyCode::W), f.wUp);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), f.space);
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), f.spaceDown);
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), f.spaceUp);
        EXPECT_NEAR(Input::GetAxis("Vertical"), f.vertical, 1e-5f);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), f.verticalRaw);
        EXPECT_EQ(Input::GetAxis("Mouse X"), f.mouseX) << "mouse motion is not smoothed";
        EXPECT_EQ(input().mousePosition(), Vector3());
        EXPECT_FALSE(engine().application().quitRequested);
    }
    // Frame 6 brings the cursor and the lock, frame 7 the quit.
    RunFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    RunFrames(1);
    EXPECT_TRUE(engine().application().quitRequested);
    EXPECT_THROW(Input::GetAxis("Mouse Z"), std::invalid_argument);
}

TEST_F(InputTest, OpposingKeysCancelAndSnapDropsToZeroWhenTheDirectionTurns) {
    // No script here: the keys are set straight on the layer and take effect with the next frame.
    input().SetKey(KeyCode::D, true);
    RunFrames(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 10 * 3.0f * kFrameTime, 1e-5f);
    input().SetKey(KeyCode::A, true);
    RunFrames(1);
    // D and A are both held, so their +1 and -1 add up to 0.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    input().SetKey(KeyCode::D, false);
    RunFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Ten frames of D had brought the axis to about 0.5. Without the snap, one frame of A would
    // still leave it positive; with it, the axis starts from 0 and reaches -0.05.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f * kFrameTime, 1e-5f) << "snap: from 0, not from the old side";
    // LeftArrow is the alternative to A for the same side of the axis.
    input().SetKey(KeyCode::LeftArrow, true);
    input().SetKey(KeyCode::Mouse0, true);
    RunFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f) << "a key and its alternative count once";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::anyKey());
}

TEST_F(InputTest, ALaterStepReplacesWhatAnEarlierOneScheduledForTheSameKeyOrAxis) {
    // The first W press would end at frame 6 and the first axis step would drop back to 0 there.
    // Seven frames are run so that both old ends pass and would show if they still counted.
    Play(R"(at 1 press W 5
at 3 down W
at 1 axis "Mouse X" 0.5 5
at 3 axis "Mouse X" 1
at 1 press Space 5
at 3 press Space 1
)");
    struct Frame {
        bool w, space;
        float mouseX;
    };
    // W and "Mouse X" stay as the later, open-ended steps left them; Space is released by the later press's own
    // release at frame 4, and the earlier press's release at 6 no longer happens.
    const Frame expected[] = {{true, true, 0.5f},  {true, true, 0.5f},  {true, true, 1.0f}, {true, false, 1.0f},
                              {true, false, 1.0f}, {true, false, 1.0f}, {true, false, 1.0f}};
    for (size_t f = 0; f < std::size(expected); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        RunFrames(1);
        EXPECT_EQ(Input::GetKey(KeyCode::W), expected[f].w);
        EXPECT_EQ(Input::GetKey(KeyCode::Space), expected[f].space);
        EXPECT_EQ(Input::GetAxisRaw("Mouse X"), expected[f].mouseX);
    }
}

TEST(InputScriptTest, EveryParseErrorNamesItsLine) {
    // This test does not use the fixture, so it makes its own engine, whose log is kept off
    // stderr.
    Engine engine;
    engine.log().SetEchoToStderr(false);
    const std::string text = "at 1 press Space\n"
                             "press Space\n"
                             "at x press Space\n"
                             "at 3 press Spcae\n"
                             "at 3 jump\n"
                             "at 3 axis \"Mouse X 1\n"
                             "at 3 axis Horizontal fast\n"
                             "at 3 press Space 0\n"
                             "at 3 lock tight\n"
                             "at 3 cursor 1\n"
                             "at -1s quit\n"
                             "\n"
                             "  # fine\n"
                             "at 4 axis \"Mouse Z\" 1";
    DataErrors errors;
    // Parsing goes on after an error, so a single call reports all ten, in line order, and still
    // gives no script.
    EXPECT_FALSE(InputScript::Parse(text, "bad.txt", 1.0f / 60.0f, errors));
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "bad.txt: line 2: expected \"at <frame or seconds> <action> ...\"",
                                  "bad.txt: line 3: \"x\" is not a frame number (1 or more) nor seconds (\"2.5s\")",
                                  "bad.txt: line 4: unknown key \"Spcae\"",
                                  "bad.txt: line 5: unknown action \"jump\"",
                                  "bad.txt: line 6: a quoted name is not closed",
                                  "bad.txt: line 7: \"fast\" is not a number",
                                  "bad.txt: line 8: \"0\" is not a number of frames (1 or more)",
                                  "bad.txt: line 9: unknown lock \"tight\" (none, locked or confined)",
                                  "bad.txt: line 10: wrong number of words for \"cursor\"",
                                  "bad.txt: line 11: \"-1s\" is not a time in seconds",
                              }));

    DataErrors axisErrors;
    const auto script =
        InputScript::Parse("at 1 axis Horizontal 1\nat 4 axis \"Mouse Z\" 1 3\n", "axes.txt", 1.0f / 60.0f, axisErrors);
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->CheckAxes(engine.System<InputLayer>(), axisErrors));
    EXPECT_EQ(axisErrors.lines(), std::vector<std::string>{"axes.txt: line 2: unknown axis \"Mouse Z\""});
}

TEST_F(InputTest, HoldPressesAGameButtonsKeyAndLookSpreadsDegreesOverTheFrames) {
    // Stands in for a game's button table: it maps a button name to a key, and an empty result
    // means that the name is unknown.
    const InputScript::ButtonKeys buttons = [](std::string_view name) -> std::optional<KeyCode> {
        return name == "Interact" ? std::optional<KeyCode>(KeyCode::E) : std::nullopt;
    };
    DataErrors errors;
    // Both steps begin at frame 2: the hold covers frames 2 to 4, the look frames 2 to 5.
    auto script =
        InputScript::Parse("at 2 hold Interact 3\nat 2 look 90 -30 4\n", "aim.txt", kFrameTime, errors, buttons);
    ASSERT_TRUE(script) << ::testing::PrintToString(errors.lines());
    ASSERT_TRUE(script->CheckAxes(input(), errors));
    // 5 degrees a unit: 90 degrees over 4 frames is 4.5 units a frame.
    input().SetBackend(std::make_unique<ScriptedInput>(std::move(*script), [] { return 5.0f; }));
    std::vector<std::string> frames;
    // The sums turn axis units back into degrees. Across, 4 frames of 4.5 units at 5 degrees make
    // 90; upward, 4 frames of -1.5 units make -30.
    float turned = 0.0f;
    float raised = 0.0f;
    for (int i = 0; i < 8; ++i) {
        RunFrames(1);
        turned += input().GetAxisRaw("Mouse X") * 5.0f;
        raised += input().GetAxisRaw("Mouse Y") * 5.0f;
        // Two characters a frame: whether E is held, then whether the mouse moves sideways.
        frames.push_back(std::string(input().GetKey(KeyCode::E) ? "E" : "-") +
                         (input().GetAxisRaw("Mouse X") != 0.0f ? "x" : "-"));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"--", "Ex", "Ex", "Ex", "-x", "--", "--", "--"}));
    EXPECT_FLOAT_EQ(turned, 90.0f);
    EXPECT_FLOAT_EQ(raised, -30.0f);

    DataErrors bad;
    EXPECT_FALSE(
        InputScript::Parse("at 1 hold Fly\nat 1 look 10\nat 2 hold Interact\n", "bad.txt", kFrameTime, bad, buttons));
    // Without a button table no name can be resolved, and the message says so. The error is added
    // to the same list, after the two above.
    EXPECT_FALSE(InputScript::Parse("at 1 hold Interact\n", "plain.txt", kFrameTime, bad));
    EXPECT_EQ(bad.lines(), (std::vector<std::string>{
                               "bad.txt: line 1: unknown button \"Fly\"",
                               "bad.txt: line 2: wrong number of words for \"look\"",
                               "plain.txt: line 1: unknown button \"Interact\" (no input set names buttons here)",
                           }));
}

TEST_F(InputTest, ALookThatCannotTurnTheViewIsSkippedWithAWarning) {
    DataErrors errors;
    auto script = InputScript::Parse("at 1 look 45 0\n", "look.txt", kFrameTime, errors);
    ASSERT_TRUE(script);
    // A look divides its degrees by this factor, so 0 leaves no amount of mouse motion that could
    // make the turn.
    input().SetBackend(std::make_unique<ScriptedInput>(std::move(*script), [] { return 0.0f; }));
    RunFrames(2);
    EXPECT_EQ(input().GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(log().warnings(), std::vector<std::string>{"look.txt: line 1: the view does not turn now (no view, or a "
                                                         "sensitivity of 0); the look is skipped"});
}

TEST_F(InputTest, AClickPressesTheElementAtItsPathAndAMissingOrHiddenOneIsSkippedWithAWarning) {
    GameObject& canvas = Make("Menu");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    std::vector<std::string> clicks;
    // Makes a 200 by 50 button whose listener records its name. The listener refers to the local
    // clicks, so no click may arrive once the test body has ended.
    auto addButton = [&](const char* name, GameObject& parent, Vector2 at) -> GameObject& {
        GameObject& go = Make(name, &parent);
        auto& rect = go.AddComponent<RectTransform>();
        rect.SetAnchoredPosition(at);
        rect.SetSizeDelta({200, 50});
        go.AddComponent<Image>();
        go.AddComponent<Button>().onClick.Add(Unowned([&clicks, name] { clicks.push_back(name); }));
        return go;
    };
    GameObject& panel = Make("Panel Of Items", &canvas);
    panel.AddComponent<RectTransform>().SetSizeDelta({400, 400});
    addButton("Craft Button", panel, {0, 100});
    GameObject& hidden = addButton("Hidden", canvas, {0, -300});
    // The object still exists at its path but is inactive, so it takes the "not shown" warning and
    // not the "no interface element" one.
    hidden.SetActive(false);

    DataErrors errors;
    // A path starts at the root object's name and needs quotes only when it contains spaces, as
    // Menu/Hidden shows.
    auto script = InputScript::Parse("at 2 click \"Menu/Panel Of Items/Craft Button\"\n"
                                     "at 3 click \"Menu/Panel Of Items/Nowhere\"\n"
                                     "at 4 click Menu/Hidden\n"
                                     "at 5 click \"Menu/Panel Of Items/Craft Button\"\n",
                                     "menu.txt", kFrameTime, errors);
    ASSERT_TRUE(script) << ::testing::PrintToString(errors.lines());
    input().SetBackend(std::make_unique<ScriptedInput>(std::move(*script)));
    // Frame 2 must deliver the whole click, press and release, within that one frame.
    RunFrames(2);
    EXPECT_EQ(clicks, std::vector<std::string>{"Craft Button"}) << "clicked in its frame";
    // Runs frames 3 to 6: two misses, then the click of frame 5 on the same button.
    RunFrames(4);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Craft Button", "Craft Button"})) << "the run went on past misses";
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{
                  "menu.txt: line 2: no interface element at \"Menu/Panel Of Items/Nowhere\"; the click is skipped",
                  "menu.txt: line 3: the interface element \"Menu/Hidden\" is not shown; the click is skipped"}));

    DataErrors bad;
    // An empty quoted path counts as a word, so it passes the word count and gets its own message,
    // while no path and two paths both fail the count.
    EXPECT_FALSE(InputScript::Parse("at 1 click\nat 1 click \"\"\nat 1 click A B\n", "bad.txt", kFrameTime, bad));
    EXPECT_EQ(bad.lines(), (std::vector<std::string>{
                               "bad.txt: line 1: wrong number of words for \"click\"",
                               "bad.txt: line 2: a click needs the path of an interface element",
                               "bad.txt: line 3: wrong number of words for \"click\"",
                           }));
}

} // namespace
} // namespace kindling::test
