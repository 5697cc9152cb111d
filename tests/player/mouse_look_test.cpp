// The view controller: smoothing, limits, the view lock and the cursor.

#include "events/gui_behaviour.h"
#include "events/gui_controller.h"
#include "events/player_event_handler.h"
#include "platform/engine/transform.h"
#include "platform/input/input_layer.h"
#include "platform/math/mathf.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/gui.h"
#include "player/mouse_look.h"
#include "rules/static_values.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kindling::test {
namespace {

// The smallest window that can freeze the game, used to test the view lock.
class Panel : public GUIBehaviour<Panel> {};

// Fixture for a MouseLook with both its roots assigned. Input is fed as axis values and frames are
// ticked by hand, so a test controls the frame time as well as the movement.
class MouseLookTest : public EngineTest {
protected:
    GameObject& playerObject = Make("Male_Player");
    PlayerEventHandler& player = playerObject.AddComponent<PlayerEventHandler>();
    GameObject& lookRoot = Make("Look Root", &playerObject);
    // AddLook uses playerObject and lookRoot, so both must be declared above this member. The
    // input layer is declared below it and must not be used in AddLook.
    MouseLook& look = AddLook();
    InputLayer& layer = engine().System<InputLayer>();

    MouseLook& AddLook() {
        lookRoot.transform().SetLocalPosition({0, 1.6f, 0});
        auto& view = playerObject.AddComponent<MouseLook>();
        // Assigned before the first frame, because a missing look root makes the component log an
        // error and disable itself at start-up.
        view.LookRoot = &lookRoot.transform();
        view.PlayerRoot = &playerObject.transform();
        return view;
    }

    /// Frames with the look axes at a steady device value.
    void LookFor(int frames, float x, float y, float frameTime = kFrameTime) {
        // The axes keep these values after the call returns, so later frames go on turning until
        // LookFor sets them again.
        layer.SetAxisValue("Mouse X", x);
        layer.SetAxisValue("Mouse Y", y);
        for (int i = 0; i < frames; ++i) {
            engine().Tick(frameTime);
        }
    }
};

TEST_F(MouseLookTest, TheFirstFrameDoesNotTurnASteadyInputConvergesAndAFlickFadesByTheWeight) {
    LookFor(1, 1.0f, 0.0f);
    EXPECT_EQ(look.CurrentMouseLook(), Vector2::zero()) << "one entry in the buffer, and the oldest is never used";
    EXPECT_EQ(look.LookAngles, Vector2::zero());
    LookFor(60, 1.0f, 0.0f);
    // The axes cross over: mouse X drives the y component, which is yaw, and mouse Y drives the x
    // component, which is pitch.
    EXPECT_NEAR(look.CurrentMouseLook().y, 1.0f, 1e-4f);
    EXPECT_GT(look.LookAngles.y, 0.0f);
    EXPECT_NEAR(player.LookDirection.Get().x, std::sin(look.LookAngles.y * Mathf::Deg2Rad), 1e-4f);
    // The transform reports an angle within one turn while LookAngles.y keeps growing, so the
    // expected value is taken modulo 360.
    EXPECT_NEAR(playerObject.transform().eulerAngles().y, std::fmod(look.LookAngles.y, 360.0f), 1e-2f);

    // A flick after rest: weights 1, 0.4, 0.16 relative to the newest frame.
    LookFor(30, 0.0f, 0.0f);
    LookFor(1, 0.0f, 1.0f);
    // Later samples are divided by this first one, so the sensitivity cancels out and only the
    // smoothing weight is left.
    std::vector<float> seen{look.CurrentMouseLook().x};
    for (int i = 0; i < 3; ++i) {
        LookFor(1, 0.0f, 0.0f);
        seen.push_back(look.CurrentMouseLook().x);
    }
    EXPECT_NEAR(seen[1] / seen[0], 0.4f, 1e-4f);
    EXPECT_NEAR(seen[2] / seen[0], 0.16f, 1e-4f);
    EXPECT_NEAR(seen[3] / seen[0], 0.064f, 1e-4f);
}

TEST_F(MouseLookTest, SmoothingFadesFasterAtLowFrameRatesAndOlderFramesNeverWeighMore) {
    struct Case {
        float fps;
        float weight;
        // The weight is scaled by fps / 60 and capped at 1. At 30 fps 0.4 becomes 0.2, at 144 fps
        // it becomes 0.96, and 0.9 would become 2.16 and is held at 1.
        float ratio; // the second frame of a flick over its first
    } const cases[] = {{30, 0.4f, 0.2f}, {60, 0.4f, 0.4f}, {144, 0.4f, 0.4f / (60.0f / 144.0f)}, {144, 0.9f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        look.m_SmoothWeight = c.weight;
        const float dt = 1.0f / c.fps;
        // Frames at rest push the previous case's flick out of the buffer.
        LookFor(40, 0.0f, 0.0f, dt);
        LookFor(1, 0.0f, 1.0f, dt);
        const float first = look.CurrentMouseLook().x;
        float previous = first;
        LookFor(1, 0.0f, 0.0f, dt);
        EXPECT_NEAR(look.CurrentMouseLook().x / first, c.ratio, 1e-4f);
        // Follows the fading flick frame by frame; it may stay level, as with a weight of 1, but
        // must not rise again.
        for (int i = 0; i < 12; ++i) {
            EXPECT_LE(look.CurrentMouseLook().x, previous + 1e-6f) << "frame " << i;
            previous = look.CurrentMouseLook().x;
            LookFor(1, 0.0f, 0.0f, dt);
        }
    }
    // A frame without time neither divides by zero nor weighs the past above the present.
    look.CalculateMouseInput(0.0f);
    EXPECT_TRUE(std::isfinite(look.CurrentMouseLook().x));
}

TEST_F(MouseLookTest, PitchStaysWithinTheLimitsAndYawKeepsGrowing) {
    // One step means no smoothing, so a frame's input acts in full on that frame.
    look.m_SmoothSteps = 1;
    LookFor(120, 0.0f, 5.0f);
    EXPECT_EQ(look.LookAngles.x, -60.0f) << "moving up lowers the pitch: the view rises to 60 degrees up";
    // At 60 degrees up the y component is sin 60, about 0.87.
    EXPECT_GT(player.LookDirection.Get().y, 0.8f);
    LookFor(120, 0.0f, -5.0f);
    EXPECT_EQ(look.LookAngles.x, 90.0f);
    LookFor(100, 5.0f, 0.0f);
    EXPECT_GT(look.LookAngles.y, 360.0f) << "yaw does not wrap";
    look.m_Invert = true;
    // The same upward movement reached -60 above; inverted, it pushes down and the pitch stays at
    // its lower limit of 90.
    LookFor(120, 0.0f, 5.0f);
    EXPECT_EQ(look.LookAngles.x, 90.0f);

    // A full turn is removed before the limits apply: 370 becomes 10 although the range up to 400
    // would admit 370. The last case, 100, needs no such step and is cut to 90.
    EXPECT_EQ(MouseLook::ClampAngle(370.0f, -400.0f, 400.0f), 10.0f);
    EXPECT_EQ(MouseLook::ClampAngle(-370.0f, -400.0f, 400.0f), -10.0f);
    EXPECT_EQ(MouseLook::ClampAngle(100.0f, -60.0f, 90.0f), 90.0f);
}

TEST_F(MouseLookTest, TheStoredSensitivityScalesTheTurnAndSavedAnglesApplyOnTheNextTurn) {
    look.m_SmoothSteps = 1;
    PlayerPrefs::SetFloat(StaticValues::PlayerPrefs::SENSITIVITY, 2.0f);
    LookFor(2, 1.0f, 0.0f);
    // Two frames ran, but the first one does not turn. The other gives input 1 times the base
    // sensitivity 5 times the stored 2, which is 10 degrees.
    EXPECT_NEAR(look.LookAngles.y, 1.0f * 5.0f * 2.0f, 1e-4f) << "one frame has turned";

    look.LookAngles = {10.0f, 90.0f};
    // A frame without input is enough to carry angles written from outside into the look
    // direction.
    LookFor(1, 0.0f, 0.0f);
    // Yaw 90 points along x, and the pitch of 10 degrees shortens that component to cos 10.
    EXPECT_NEAR(player.LookDirection.Get().x, std::cos(10.0f * Mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(player.LookDirection.Get().y, -std::sin(10.0f * Mathf::Deg2Rad), 1e-3f) << "a positive pitch is down";
}

TEST_F(MouseLookTest, TheViewLocksWhileTheCursorIsFreeTheSelectionIsOpenOrAWindowFreezesTheGame) {
    RunFrames(1);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::visible());
    EXPECT_FALSE(player.ViewLocked.Get());

    // Escape frees the cursor and shows the lock button; the button locks it again.
    layer.SetKey(KeyCode::Escape, true);
    RunFrames(1);
    // Released after one frame, so that the frames below do not see the key still held.
    layer.SetKey(KeyCode::Escape, false);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
    // The cursor is freed in the frame of the key press, and the view lock is checked one frame
    // later.
    RunFrames(1);
    EXPECT_TRUE(player.ViewLocked.Get());
    const Overlay::Widget* button = engine().System<Overlay>().Find(MouseLook::kLockButtonText);
    ASSERT_NE(button, nullptr);
    // Centred on a 1920-wide screen: the left edge is at 960 - 128 = 832, and the width is 256.
    EXPECT_EQ(button->rect, Rect(1920 / 2 - 128, 16, 256, 24));
    engine().System<Overlay>().Click(button->rect.center());
    RunFrames(2);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
    EXPECT_FALSE(player.ViewLocked.Get());

    // With unlocking switched off, Escape must leave the cursor locked.
    look.m_CanUnlock = false;
    layer.SetKey(KeyCode::Escape, true);
    RunFrames(2);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);

    // The building selection holds the view still although the cursor is locked.
    player.SelectBuildable.ForceStart();
    LookFor(3, 1.0f, 0.0f);
    EXPECT_TRUE(player.ViewLocked.Get());
    // Read once the lock has taken hold; from here five more frames of steady input must not move
    // the yaw.
    const float yaw = look.LookAngles.y;
    LookFor(5, 1.0f, 0.0f);
    EXPECT_EQ(look.LookAngles.y, yaw);
    player.SelectBuildable.ForceStop();
    LookFor(3, 0.0f, 0.0f);
    EXPECT_FALSE(player.ViewLocked.Get());

    // A freezing window: the lock holds for every frame of the freeze, not just until the next rewrite.
    GameObject& ui = Make("Interface");
    // The controller sits on the parent of the panel and is added before it.
    ui.AddComponent<GUIController>();
    Panel& map = Make("Map", &ui).AddComponent<Panel>();
    map.FreezeMode();
    for (int i = 0; i < 5; ++i) {
        RunFrames(1);
        EXPECT_TRUE(player.ViewLocked.Get()) << "frame " << i;
    }
    map.UnFreezeMode();
    RunFrames(1);
    EXPECT_FALSE(player.ViewLocked.Get());
}

TEST_F(MouseLookTest, NoTurningAsleepDeadOrPaused) {
    look.m_SmoothSteps = 1;
    struct Case {
        const char* name;
        // Each function switches its state on or off, so one loop can run every case. The lambdas
        // capture nothing, which lets them convert to plain function pointers.
        void (*apply)(PlayerEventHandler&, bool);
    } const cases[] = {
        {"asleep", [](PlayerEventHandler& p, bool on) { on ? p.Sleep.ForceStart() : p.Sleep.ForceStop(); }},
        {"dead", [](PlayerEventHandler& p, bool on) { p.Health.Set(on ? 0.0f : 100.0f); }},
        {"paused", [](PlayerEventHandler&, bool on) { Time::SetTimeScale(on ? 0.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Applied before the angles are read, so the comparison covers only frames in which the
        // state is active.
        c.apply(player, true);
        const Vector2 angles = look.LookAngles;
        LookFor(5, 1.0f, 1.0f);
        EXPECT_EQ(look.LookAngles, angles);
        // Undone before the next case, so the states do not overlap. The turn that follows shows
        // that the view was held by this state and is free again.
        c.apply(player, false);
        LookFor(3, 1.0f, 1.0f);
        EXPECT_NE(look.LookAngles, angles);
    }
}

// Separate from MouseLookTest because that fixture assigns the look root, and here it has to be
// missing.
class MouseLookWithoutRootTest : public EngineTest {};

TEST_F(MouseLookWithoutRootTest, LogsOnceAndStaysDisabled) {
    GameObject& object = Make("Male_Player");
    object.AddComponent<PlayerEventHandler>();
    auto& view = object.AddComponent<MouseLook>();
    // Several frames, so that an error logged on every frame would show up as more than one
    // message.
    RunFrames(5);
    EXPECT_FALSE(view.enabled());
    EXPECT_EQ(log().errors(), std::vector<std::string>{"Assign the look root in the inspector!"});
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "the remaining start-up steps still run";
}

} // namespace
} // namespace kindling::test
