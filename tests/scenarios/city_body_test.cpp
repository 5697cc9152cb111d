// The player's body in the shipped City, played through the program as a tester plays it: an input script walks,
// runs, jumps, crouches and turns the player, and the state hash proves two runs the same.

#include "app/options.h"
#include "app/runner.h"
#include "app/state_hash.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/input/input_layer.h"
#include "player/cc_driven_controller.h"
#include "player/input_manager.h"
#include "player/inventory_link.h"
#include "player/mouse_look.h"
#include "player/player_input_handler.h"
#include "player/raycast_data.h"
#include "player/root_height_handler.h"
#include "support/source_data.h"
#include "world/lamp.h"

#include "scenarios/city_fixture.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace kindling::test {
namespace {

// Plays whole program runs in-process through RunGame and judges them by their printed text alone.
// The runs of one test share the script file and the prefs and save folders, so a later run starts
// with whatever an earlier one left there; each test gets a fresh folder with its fixture.
class CityBodyRun : public ::testing::Test {
protected:
    /// Runs the City with the script; the program's output.
    std::string Run(const std::string& script, float statusEvery = 0.0f) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before RunGame opens it.
        std::ofstream(m_Folder / "script.txt") << script;
        RunOptions options;
        options.dataFolder = SourceDataFolder();
        options.prefsFolder = m_Folder / "prefs";
        options.saveFolder = m_Folder / "save";
        options.scene = "City";
        options.inputScript = m_Folder / "script.txt";
        options.statusInterval = statusEvery;
        options.stateHash = true;
        std::ostringstream out;
        std::ostringstream err;
        // ASSERT needs a function returning void, so a failed run is only recorded here and its
        // output still goes back to the caller.
        EXPECT_EQ(RunGame(options, out, err), 0) << err.str();
        return out.str();
    }
    // Gives the first hash in the output, or an empty text when none was printed. Two empty
    // results compare equal, so a test should first make sure that one of them is not empty.
    static std::string HashOf(const std::string& output) {
        std::smatch match;
        static const std::regex hash("state-hash: ([0-9a-f]{16})\n");
        return std::regex_search(output, match, hash) ? match[1].str() : "";
    }
    /// The value of `key=(...)` in the status line at `t`.
    static std::string StatusValue(const std::string& output, const std::string& t, const std::string& key) {
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            // The time is matched as text from the start of the line, so it must be written just
            // as it is printed: "0.50", not "0.5".
            if (line.rfind("[t=" + t + "s ", 0) == 0) {
                // The leading space keeps a key from matching the tail of a longer one.
                const size_t at = line.find(" " + key + "=");
                if (at == std::string::npos) {
                    return "";
                }
                // Skips the space, the key and the equals sign: for "look" the value starts 4 + 2
                // characters after at.
                const size_t start = at + key.size() + 2;
                // A value in parentheses holds spaces itself and so ends with its ")". A plain
                // value that ends the line gives npos here; npos minus start is still more than
                // what remains, so substr takes the rest of the line.
                const size_t end = line[start] == '(' ? line.find(')', start) + 1 : line.find(' ', start);
                return line.substr(start, end - start);
            }
        }
        return "";
    }

    TemporaryFolder m_Folder;
};

// Times with an s are seconds; the bare "at 1" comes well before "at 1s". W stays down from the
// start until 3s, so the run and the jump both happen while walking.
constexpr const char* kWalkRunJumpTurn = R"(
at 1 down W
at 1s down LeftShift
at 2s up LeftShift
at 2.5s press Space
at 3s up W
at 3.2s press C
at 3.8s press C
at 4s look 90 0 30
at 5s quit
)";

TEST_F(CityBodyRun, AScriptMovesThePlayerAndTheSameRunGivesTheSameHash) {
    const std::string first = Run(kWalkRunJumpTurn, 0.5f);
    // Walking straight along +Z leaves x at zero. A missing status line gives an empty text, which
    // fails here although it would pass the inequality below.
    EXPECT_EQ(StatusValue(first, "0.50", "position").substr(0, 6), "(0.00,");
    EXPECT_NE(StatusValue(first, "0.50", "position"), "(0.00, 0.00, -6.00)") << first;
    // Shift is down from 1s to 2s, so this reading closes the run. std::stof throws on an empty
    // text, so a missing value fails the test too.
    EXPECT_LT(std::stof(StatusValue(first, "2.00", "stamina")), 100.0f) << "running spends stamina";
    // Heights from 0.00 to 0.09 print as ", 0.0", so the text must be absent half a second after
    // the jump at 2.5s.
    EXPECT_THAT(StatusValue(first, "3.00", "position"), ::testing::Not(::testing::HasSubstr(", 0.0"))) << "in the air";
    EXPECT_EQ(StatusValue(first, "3.50", "look"), "(0.00, 0.00, 1.00)");
    EXPECT_EQ(StatusValue(first, "5.00", "look"), "(1.00, 0.00, 0.00)") << "turned right by 90 degrees";

    const std::string hash = HashOf(first);
    ASSERT_FALSE(hash.empty()) << first;
    // This run prints no status at the test's interval, so the equality also shows that reporting
    // does not disturb the simulation.
    EXPECT_EQ(HashOf(Run(kWalkRunJumpTurn)), hash) << "the same seed, data and script";
    std::string other = kWalkRunJumpTurn;
    // Only the angle changes, so the hash must tell 80 degrees from 90. If the script loses its
    // "look 90", find gives npos and replace throws instead of comparing two equal scripts.
    other.replace(other.find("look 90"), 7, "look 80");
    EXPECT_NE(HashOf(Run(other)), hash);
}

TEST_F(CityBodyRun, TheShippedDemoWalksRunsJumpsCrouchesTurnsAndUsesTheLamp) {
    std::ifstream file(SourceDataFolder() + "/scripts/demo.txt");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that cannot be opened reads as empty, which the next line catches.
    const std::string demo((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(demo.empty());
    const std::string out = Run(demo, 0.5f);
    EXPECT_EQ(StatusValue(out, "1.50", "moves"), "run");
    EXPECT_EQ(StatusValue(out, "2.50", "moves"), "jump");
    // Moves active together are joined by a comma without a space, so StatusValue reads them as
    // one value.
    EXPECT_EQ(StatusValue(out, "4.00", "moves"), "walk,crouch");
    // The 0.01 left in z means the turn ends roughly half a degree short of +X.
    EXPECT_EQ(StatusValue(out, "5.50", "look"), "(1.00, 0.00, 0.01)");
    EXPECT_THAT(out, ::testing::HasSubstr("aim=\"Street Lamp\" usable time=08:05 keys=E"));
    EXPECT_EQ(HashOf(Run(demo)), HashOf(out));
}

TEST_F(CityBodyRun, WithTheViewLockHeldTheScriptDoesNothing) {
    // A free cursor locks the view: no movement, no turning, no jump, no interaction.
    const std::string idle = Run("at 2 lock none\nat 100 quit\n");
    // Both scripts lock and quit at the same times, so only the input after the lock can make the
    // hashes differ. Raw keys and named buttons are both tried.
    const std::string locked = Run("at 2 lock none\nat 3 down W\nat 10 press Space\nat 12 look 90 0 10\n"
                                   "at 14 hold Interact\nat 15 hold Run 30\nat 100 quit\n");
    EXPECT_EQ(HashOf(locked), HashOf(idle));
    // Guards the equality above: it would mean little if the lock never took effect or the hash
    // were always the same.
    EXPECT_NE(HashOf(idle), HashOf(Run("at 100 quit\n"))) << "the lock itself is part of the state";
}

// Holds the City open inside the test and steps it frame by frame, so components can be read and
// set directly between frames.
class CityBody : public CityTest {
protected:
    void SetUp() override {
        // A fatal failure inside OpenCity returns only from OpenCity; the wrapper ends SetUp as
        // well, before the player is looked up in a scene that did not open.
        ASSERT_NO_FATAL_FAILURE(OpenCity(1));
        player = GameController::LocalPlayer();
        ASSERT_NE(player, nullptr);
    }
    PlayerEventHandler* player = nullptr;
};

TEST_F(CityBody, ThePlayerIsPutTogetherAndTheInputSetNamesEverythingTheHandlerReads) {
    GameObject& body = player->gameObject();
    EXPECT_NE(body.GetComponent<CCDrivenController>(), nullptr);
    EXPECT_NE(body.GetComponent<PlayerInputHandler>(), nullptr);
    EXPECT_TRUE(body.GetComponent<PlayerInputHandler>()->enabled());
    const MouseLook* look = body.GetComponent<MouseLook>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->LookRoot.get(), nullptr);
    EXPECT_EQ(look->LookRoot->gameObject().name(), "Look Root");
    EXPECT_NE(look->LookRoot->gameObject().GetComponent<RootHeightHandler>(), nullptr);
    EXPECT_EQ(look->PlayerRoot.get(), &body.transform());

    const InputManager* input = GameController::InputManager();
    ASSERT_NE(input, nullptr);
    // The names come from the handler's own lists, so a name added there without an entry in the
    // input set fails here.
    for (const char* name : PlayerInputHandler::kButtonNames) {
        EXPECT_NE(input->FindButton(name), nullptr) << name;
    }
    for (const char* name : PlayerInputHandler::kAxisNames) {
        EXPECT_NE(input->FindAxis(name), nullptr) << name;
    }
    const std::pair<const char*, KeyCode> desktop[] = {
        {"Interact", KeyCode::E},    {"Open Inventory", KeyCode::Tab}, {"Crouch", KeyCode::C},
        {"Run", KeyCode::LeftShift}, {"Reload", KeyCode::R},           {"Map", KeyCode::M},
        {"Jump", KeyCode::Space},    {"Attack", KeyCode::Mouse0},      {"Aim", KeyCode::Mouse1}};
    for (const auto& [name, key] : desktop) {
        EXPECT_EQ(input->FindButton(name)->Key(), key) << name;
    }
    // Gives the body time to settle on the ground before IsGrounded is read.
    RunFrames(30);
    EXPECT_TRUE(player->IsGrounded.Get());
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());
}

TEST_F(CityBody, ThePlayerSwitchesTheStreetLampByLookingAtItAndPressingInteract) {
    GameObject* lampObject = engine().Find("Street Lamp");
    ASSERT_NE(lampObject, nullptr);
    const Lamp* lamp = lampObject->GetComponent<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->State()) << "by day it starts dark";

    player->transform().SetPosition({1.9f, 0.05f, 2.1f});
    // The second angle is the turn: 90 degrees faces +X, toward the lamp.
    player->GetComponent<MouseLook>()->LookAngles = {0.0f, 90.0f};
    // The ray result is refreshed by running frames, so it must not be read right after the body
    // is moved.
    RunFrames(5);
    ASSERT_NE(player->RaycastData.Get(), nullptr);
    EXPECT_EQ(player->RaycastData.Get()->HitObject(), lampObject);
    EXPECT_TRUE(player->RaycastData.Get()->ObjectIsInteractable());

    InputLayer& input = engine().System<InputLayer>();
    // The first press lights the lamp and the second puts it out. The frame with the key up
    // between them makes the second a new press rather than a longer hold.
    for (const bool lit : {true, false}) {
        input.SetKey(KeyCode::E, true);
        RunFrames(1);
        input.SetKey(KeyCode::E, false);
        RunFrames(1);
        EXPECT_EQ(lamp->State(), lit);
    }
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());
}

TEST_F(CityBody, TheInventoryHoldsTheBodyAndClosingItFreesTheSameFrame) {
    InputLayer& input = engine().System<InputLayer>();
    // Sets the whole keyboard state for one frame: the four keys go up first, then the listed ones
    // go down, so frame({W, Space}) after frame({Tab}) also lets go of Tab.
    auto frame = [&](std::initializer_list<KeyCode> keys) {
        for (KeyCode key : {KeyCode::Tab, KeyCode::Escape, KeyCode::W, KeyCode::Space}) {
            input.SetKey(key, false);
        }
        for (KeyCode key : keys) {
            input.SetKey(key, true);
        }
        RunFrames(1);
    };
    RunFrames(30);
    frame({KeyCode::Tab});
    EXPECT_FALSE(InventoryLink::IsClosed());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::None) << "an open inventory frees the cursor";
    EXPECT_TRUE(player->ViewLocked.Get());
    // Taken once the inventory is open, so any drift during the 40 frames of held W and Space
    // counts against the lock.
    const Vector3 at = player->transform().position();
    for (int i = 0; i < 40; ++i) {
        frame({KeyCode::W, KeyCode::Space});
    }
    EXPECT_EQ(player->MovementInput.Get(), Vector2::zero());
    EXPECT_FALSE(player->Jump.Active);
    EXPECT_NEAR(Vector3::Distance(player->transform().position(), at), 0.0f, 0.01f);

    // Closing reaches the view lock before the handler's later steps: the same frame plays.
    frame({KeyCode::Escape, KeyCode::W});
    EXPECT_TRUE(InventoryLink::IsClosed());
    EXPECT_FALSE(player->ViewLocked.Get());
    EXPECT_GT(player->MovementInput.Get().y, 0.0f);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "the Escape that closed it does not free the cursor";
    // One more frame without Escape shows that the view stays unlocked after the closing frame.
    frame({KeyCode::W});
    EXPECT_FALSE(player->ViewLocked.Get());
}

TEST_F(CityBody, TheBarrierLadderIsClimbedAndTheRayLooksThroughIt) {
    player->transform().SetPosition({-5.0f, 0.05f, 3.2f});
    player->GetComponent<MouseLook>()->LookAngles = {0.0f, 0.0f};
    RunFrames(5);
    InputLayer& input = engine().System<InputLayer>();
    input.SetKey(KeyCode::W, true);
    // W stays down through both stretches: these frames bring the body to the ladder, the next 60
    // carry it up.
    RunFrames(45);
    // Must be an ASSERT, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(player->NearLadders.size(), 1u);
    EXPECT_EQ(player->NearLadders.front()->gameObject().name(), "Barrier Ladder");
    ASSERT_NE(player->RaycastData.Get(), nullptr);
    EXPECT_EQ(player->RaycastData.Get()->HitObject()->name(), "Barrier") << "the ladder's trigger does not block";
    RunFrames(60);
    input.SetKey(KeyCode::W, false);
    EXPECT_GT(player->transform().position().y, 1.0f) << "climbed";
    // No frame has run since W was let go, so this still tells of the last climbing frame:
    // climbing does not count as walking.
    EXPECT_FALSE(player->Walk.Active);
}

TEST_F(CityBody, TheStateHashSeesTheBodyMove) {
    const std::string before = StateHash(engine());
    // Taking the hash must not change the state it describes, or no two runs could be compared.
    EXPECT_EQ(StateHash(engine()), before);
    engine().System<InputLayer>().SetKey(KeyCode::W, true);
    RunFrames(10);
    EXPECT_NE(StateHash(engine()), before);
    EXPECT_THAT(StateText(engine()), ::testing::HasSubstr("object Male_Player/Look Root/World Camera="));
}

TEST(InputSetData, ANameTheHandlerReadsMissingFromTheShippedSetIsALoadError) {
    TemporaryFolder folder;
    // The broken files go into a copy, so the shipped data stays as it is for the other tests.
    std::filesystem::copy(SourceDataFolder(), folder / "data", std::filesystem::copy_options::recursive);
    std::ofstream(folder / "data/input/input_set.json") << R"({
  "m_InputType": "Standalone",
  "m_Buttons": [{"m_ButtonName": "Jump", "m_Key": "Spcae"}],
  "m_Axes": [{"m_AxisName": "Horizontal", "m_AxisType": "Native", "m_NativeAxisName": "Sideways"}]
})";
    EngineSettings settings;
    settings.dataFolder = folder / "data";
    Engine engine(settings);
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    EXPECT_FALSE(LoadGameData(engine, errors));
    const auto& lines = errors.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0],
                ::testing::HasSubstr("data/input/input_set.json: m_Buttons[0].m_Key: unknown KeyCode \"Spcae\""));

    // The key is now readable, so the load is judged on the cross-checks: an unknown native axis
    // and names the handler reads but the set lacks.
    std::ofstream(folder / "data/input/input_set.json") << R"({
  "m_Buttons": [{"m_ButtonName": "Jump", "m_Key": "Space"}],
  "m_Axes": [{"m_AxisName": "Horizontal", "m_AxisType": "Native", "m_NativeAxisName": "Sideways"}]
})";
    Engine again(settings);
    again.log().SetEchoToStderr(false);
    DataErrors missing;
    EXPECT_FALSE(LoadGameData(again, missing));
    // Other names missing from this tiny set may add lines of their own, so only these three are
    // required.
    EXPECT_THAT(missing.lines(),
                ::testing::IsSupersetOf(
                    {"data/input/input_set.json: m_Axes[0].m_NativeAxisName: the touch-controls layer has no axis "
                     "\"Sideways\"",
                     "data/input/input_set.json: m_Buttons: the player input handler reads the button \"Interact\", "
                     "which the set does not define",
                     "data/input/input_set.json: m_Axes: the player input handler reads the axis \"Mouse X\", which "
                     "the set does not define"}));

    // The on-screen controls press keys and move axes the set reads.
    std::filesystem::copy_file(SourceDataFolder() + "/input/input_set.json", folder / "data/input/input_set.json",
                               std::filesystem::copy_options::overwrite_existing);
    // With the shipped input set back in place the missing names are gone, which lets the test
    // below demand exactly one error: key K is refused while the stick's two axes pass.
    std::ofstream(folder / "data/input/touch_controls.json") << R"({"controls": [
        {"name": "Dance Button", "kind": "Button", "key": "K"},
        {"name": "Stick", "kind": "Stick", "axisX": "Horizontal", "axisY": "Vertical"}]})";
    Engine third(settings);
    third.log().SetEchoToStderr(false);
    DataErrors touch;
    EXPECT_FALSE(LoadGameData(third, touch));
    EXPECT_EQ(touch.lines(), std::vector<std::string>{"data/input/touch_controls.json: controls[0].key: no button of "
                                                      "the input set reads the key \"K\""});
}

} // namespace
} // namespace kindling::test
