/*
 * Checks how a GUI panel finds its controller and player, and what freezing does to the view lock,
 * the HUD and the time scale. The panel goes through the GUIController above it, while pausing
 * goes to the component that registered itself as the game pause. Creation order matters: the
 * player must exist before the controller, which takes it when created.
 */
#include "events/gui_behaviour.h"
#include "events/i_game_pause.h"
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

/// Pauses as the game flow will, by the time scale (there is no metabolism to stop here).
class TimePauser : public Component, public IGamePause {
public:
    int pauses = 0;
    // Registering in Awake means that adding the component is enough; no panel or controller has
    // to be told about it.
    void Awake() override { GameRegistry::Current().SetGamePause(this); }
    void PauseGame() override {
        ++pauses;
        Time::SetTimeScale(0.0f);
    }
    void UnPauseGame() override { Time::SetTimeScale(1.0f); }
};

// Adds nothing of its own, so the tests exercise the base alone.
class Panel : public GUIBehaviour<Panel> {};

// Non-owning pointers into the scene that MakeInterface builds, good for as long as those objects
// live.
struct Interface {
    PlayerEventHandler* player;
    GUIController* controller;
    GameObject* hud;
    Panel* panel;
};

class GuiTest : public EngineTest {
protected:
    Interface MakeInterface() {
        Interface ui{};
        ui.player = &Make("Player").AddComponent<PlayerEventHandler>();
        GameObject& root = Make("Interface");
        ui.hud = &Make("HUD", &root);
        ui.controller = &root.AddComponent<GUIController>();
        ui.controller->m_HUD = ui.hud;
        // The panel sits under Screens, beside the HUD and not inside it, so hiding the HUD leaves
        // the panel's own branch alone.
        ui.panel = &Make("Panel", &Make("Screens", &root)).AddComponent<Panel>();
        return ui;
    }
};

TEST_F(GuiTest, APanelReachesThePlayerThroughTheControllerAboveIt) {
    Interface ui = MakeInterface();
    EXPECT_EQ(ui.panel->Controller(), ui.controller);
    EXPECT_EQ(ui.panel->Player(), ui.player) << "the controller took the local player at its creation";
    EXPECT_EQ(GUIController::Instance(), ui.controller);

    Panel& orphan = Make("Orphan").AddComponent<Panel>();
    EXPECT_EQ(orphan.Controller(), nullptr);
    EXPECT_EQ(orphan.Player(), nullptr);
    orphan.FreezeMode(); // nothing to freeze through, and nothing breaks
    EXPECT_FALSE(ui.player->ViewLocked.Get());
}

TEST_F(GuiTest, FreezingLocksTheViewHidesTheHudAndPausesUntilUnfrozen) {
    Interface ui = MakeInterface();
    TimePauser& pauser = Make("Game Manager").AddComponent<TimePauser>();

    ui.panel->FreezeMode();
    EXPECT_TRUE(ui.player->ViewLocked.Get());
    EXPECT_FALSE(ui.hud->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);

    ui.panel->UnFreezeMode();
    EXPECT_FALSE(ui.player->ViewLocked.Get());
    EXPECT_TRUE(ui.hud->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Without a game manager the panel still freezes the view and the HUD; time is not its business.
    engine().Destroy(pauser.gameObject());
    ui.panel->FreezeMode();
    EXPECT_TRUE(ui.player->ViewLocked.Get());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The destroyed pauser can still be read because no frame has run since. It counted the first
    // freeze and not the second.
    EXPECT_EQ(pauser.pauses, 1);
}

} // namespace
} // namespace kindling::test
