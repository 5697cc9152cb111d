// The shipped data names the game's component types, so it is loaded as the program loads it.

#include "app/runner.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kindling::test {
namespace {

// Loads a copy of the shipped data twice: untouched, which has to give no error, and with two
// files overwritten, which has to give exactly the list below. The list names shipped templates by
// index and path, so adding, removing or reordering templates, children or components in the data
// can change what is expected here.
TEST(DesignerDataTest, TheShippedDataLoadsWithoutAnErrorAndABrokenCopyDoesNot) {
    TemporaryFolder folder;
    std::filesystem::copy(SourceDataFolder(), folder / "data", std::filesystem::copy_options::recursive);
    {
        // The first engine lives in its own block and is gone before the second is built, so the
        // broken load starts with a new engine and an empty error list.
        EngineSettings settings;
        settings.dataFolder = folder / "data";
        Engine engine(settings);
        DataErrors errors;
        EXPECT_TRUE(LoadGameData(engine, errors));
        EXPECT_EQ(errors.lines(), std::vector<std::string>{});
        EXPECT_TRUE(engine.System<SceneManager>().HasScene("Startup"));
        EXPECT_TRUE(engine.System<SceneManager>().HasScene("Main Menu"));
        EXPECT_TRUE(engine.System<SceneManager>().HasScene("City"));
        EXPECT_EQ(engine.layers().NameToLayer("Hitbox"), 9);
    }
    // Neither entry is accepted: Water is already layer 4, and 40 lies outside 0 to 31. As this
    // file replaces the shipped one, layers such as Creature, Hitbox and Ground are no longer
    // defined either, which causes the later errors in templates and scenes.
    std::ofstream(folder / "data/layers.json") << R"({"layers": {"Water": 3, "Deep": 40}})";
    // The key is given twice in one object, which many JSON readers accept silently by keeping one
    // of the values; here it has to be reported.
    std::ofstream(folder / "data/input/input_set.json") << R"({"m_Buttons": [], "m_Buttons": []})";
    EngineSettings settings;
    settings.dataFolder = folder / "data";
    Engine engine(settings);
    // The errors are expected, so they are kept out of the test's own error output.
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    EXPECT_FALSE(LoadGameData(engine, errors));
    // Loading goes on after an error, so one pass reports layers, input, templates and scenes, in
    // that order. Within the layers Deep comes before Water although it is written second. A mask
    // with several unknown layers gives one line that names them together.
    EXPECT_EQ(errors.lines(),
              (std::vector<std::string>{
                  "data/layers.json: layers.Deep: expected a layer index from 0 to 31, not 40",
                  "data/layers.json: layers.Water: \"Water\" is already layer 4",
                  "data/input/input_set.json: key \"m_Buttons\" is given twice",
                  "data/templates/creatures.json: templates[0].layer: unknown layer \"Creature\"",
                  "data/templates/creatures.json: templates[0].children[0].layer: unknown layer \"Hitbox\"",
                  "data/templates/creatures.json: templates[0].children[0].children[1].layer: unknown layer \"Hitbox\"",
                  "data/templates/creatures.json: templates[0].components[7].fields.m_Detection.m_ObstacleMask: "
                  "unknown layers \"Building\", \"Ground\"",
                  "data/templates/creatures.json: "
                  "templates[0].components[7].fields.m_Detection.m_ObstacleMask_Obstacle: unknown layers \"Ground\"",
                  "data/templates/creatures.json: templates[0].components[7].fields.m_Detection.m_SpotMask: unknown "
                  "layers \"Player\"",
                  "data/templates/creatures.json: templates[0].components[7].fields.m_Detection.m_SpotMask_Obstacle: "
                  "unknown layers \"Building\"",
                  "data/templates/creatures.json: templates[1].layer: unknown layer \"Creature\"",
                  "data/templates/creatures.json: templates[1].children[0].layer: unknown layer \"Hitbox\"",
                  "data/templates/creatures.json: templates[1].children[0].children[1].layer: unknown layer \"Hitbox\"",
                  "data/templates/creatures.json: templates[1].components[7].fields.m_Detection.m_ObstacleMask: "
                  "unknown layers \"Building\", \"Ground\"",
                  "data/templates/creatures.json: "
                  "templates[1].components[7].fields.m_Detection.m_ObstacleMask_Obstacle: unknown layers \"Ground\"",
                  "data/templates/creatures.json: templates[1].components[7].fields.m_Detection.m_SpotMask: unknown "
                  "layers \"Player\"",
                  "data/templates/creatures.json: templates[1].components[7].fields.m_Detection.m_SpotMask_Obstacle: "
                  "unknown layers \"Building\"",
                  "data/templates/creatures.json: templates[2].layer: unknown layer \"Creature\"",
                  "data/templates/creatures.json: templates[2].children[0].layer: unknown layer \"Hitbox\"",
                  "data/templates/creatures.json: templates[2].children[0].children[1].layer: unknown layer \"Hitbox\"",
                  "data/templates/player.json: templates[0].layer: unknown layer \"Player\"",
                  "data/templates/player.json: templates[0].components[5].fields.m_LayerMask: unknown layers "
                  "\"Hitbox\", \"Building\", \"Creature\", \"Ground\"",
                  "data/templates/world.json: templates[1].layer: unknown layer \"Ladder\"",
                  // the City's instance of the player template meets the template's error again:
                  // it is reported and counted once
                  "data/scenes/City.json: objects[1].layer: unknown layer \"Ground\"",
              }));
    // The count agrees with the lines: 2 for layers, 1 for input, 7 each for the first two
    // creatures, 3 for the third, 2 for the player, 1 for the world and 1 for the City.
    EXPECT_EQ(errors.count(), 24u);
}

} // namespace
} // namespace kindling::test
