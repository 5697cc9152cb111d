#include "app/options.h"
#include "app/runner.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kindling::test {
namespace {

class RunnerTest : public ::testing::Test {
protected:
    RunOptions Options() const {
        RunOptions options;
        options.dataFolder = SourceDataFolder();
        options.prefsFolder = m_Folder / "prefs";
        options.saveFolder = m_Folder / "save";
        options.statusInterval = 0.0f;
        return options;
    }
    int Run(const RunOptions& options) {
        m_Out.str("");
        m_Err.str("");
        return RunGame(options, m_Out, m_Err);
    }

    TemporaryFolder m_Folder;
    std::ostringstream m_Out;
    std::ostringstream m_Err;
};

TEST_F(RunnerTest, RunsTheShippedCityFromData) {
    RunOptions options = Options();
    options.scene = "City";
    options.frames = 600;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    EXPECT_EQ(m_Out.str(), "summary: frames=600 game-time=10.00s real-time=10.00s seed=0 scene=\"City\" quit=no\n");
}

TEST_F(RunnerTest, StatusLinesFollowThePlayerOfTheShippedCity) {
    RunOptions options = Options();
    options.scene = "City";
    options.frames = 7200;
    options.statusInterval = 60.0f;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    std::istringstream lines(m_Out.str());
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_THAT(first, ::testing::StartsWith("[t=60.00s frame=3600 "));
    EXPECT_THAT(first, ::testing::HasSubstr(
                           "] health=100.00 stamina=100.00 hunger=95.80 thirst=100.00 position=(0.00, 0.00, -6.00) "
                           "look=(0.00, 0.00, 1.00)"));
    EXPECT_THAT(second, ::testing::StartsWith("[t=120.00s frame=7200 "));
    EXPECT_THAT(second, ::testing::HasSubstr(" hunger=91.60 "));
}

TEST_F(RunnerTest, AnInputScriptCanEndTheRun) {
    std::ofstream(m_Folder / "quit.txt") << "at 10 press Space\nat 0.5s quit\n";
    RunOptions options = Options();
    options.scene = "City";
    options.inputScript = m_Folder / "quit.txt";
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    EXPECT_EQ(m_Out.str(), "summary: frames=30 game-time=0.50s real-time=0.50s seed=0 scene=\"City\" quit=yes\n");
}

TEST_F(RunnerTest, UnusableDataScriptsOrScenesEndTheRunWithAnError) {
    std::filesystem::copy(SourceDataFolder(), m_Folder / "data", std::filesystem::copy_options::recursive);
    std::ofstream(m_Folder / "data/scenes/City.json") << R"({"name": "City", "objects": [{"template": "Tree"}]})";
    RunOptions broken = Options();
    broken.dataFolder = m_Folder / "data";
    broken.frames = 10;
    EXPECT_EQ(Run(broken), 1);
    EXPECT_EQ(m_Err.str(), "kindling: the designer data in \"" + broken.dataFolder + "\" has 1 error\n");
    EXPECT_EQ(m_Out.str(), "") << "nothing runs half-built";

    RunOptions missing = Options();
    missing.dataFolder = m_Folder / "nowhere";
    EXPECT_EQ(Run(missing), 1);

    std::ofstream(m_Folder / "bad.txt") << "at 1 press Spcae\n";
    RunOptions script = Options();
    script.inputScript = m_Folder / "bad.txt";
    EXPECT_EQ(Run(script), 1);
    EXPECT_EQ(m_Err.str(), "kindling: the input script \"" + script.inputScript + "\" cannot be played\n");

    RunOptions scene = Options();
    scene.scene = "Moon";
    EXPECT_EQ(Run(scene), 1);
    EXPECT_EQ(m_Err.str(), "kindling: there is no scene \"Moon\"\n");
}

TEST(RunnerOptions, FoldersScenesAndScripts) {
    const ParseResult r = ParseOptions({"--scene", "Main Menu", "--input", "walk.txt", "--data", "d", "--save-dir", "s",
                                        "--prefs-dir", "p", "--list-components"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "Main Menu");
    EXPECT_EQ(r.options.inputScript, "walk.txt");
    EXPECT_EQ(r.options.dataFolder, "d");
    EXPECT_EQ(r.options.saveFolder, "s");
    EXPECT_EQ(r.options.prefsFolder, "p");
    EXPECT_TRUE(r.options.listComponents);
    EXPECT_EQ(ParseOptions({"--scene"}).error, "option --scene needs a scene name");
    EXPECT_EQ(ParseOptions({"--data", ""}).error, "--data needs a value that is not empty");
}

} // namespace
} // namespace kindling::test
