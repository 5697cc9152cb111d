/*
 * Plays whole runs through RunGame with string streams for output and errors, compares the exit
 * code and text with what a user would get, and checks the parsing of command-line options by
 * itself. A test takes the fixture's default options, changes a few fields and calls Run, which
 * empties both streams before the game starts. Data that a test breaks is first copied to the
 * temporary folder, so the shipped files stay as they are. Since exact lines are compared, a
 * change to message wording, scene names or shipped values has to be carried over here.
 */
#include "app/options.h"
#include "app/runner.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace kindling::test {
namespace {

class RunnerTest : public ::testing::Test {
protected:
    // Preferences and saves go to the temporary folder, so a run leaves nothing in the user's own
    // folders. A status interval of zero keeps status lines out, which lets tests expect the
    // summary at the very start of the output.
    RunOptions Options() const {
        RunOptions options;
        options.dataFolder = SourceDataFolder();
        options.prefsFolder = m_Folder / "prefs";
        options.saveFolder = m_Folder / "save";
        options.statusInterval = 0.0f;
        return options;
    }
    // Both streams are emptied first, so a test that runs twice with the same options checks the
    // text of the last run alone.
    int Run(const RunOptions& options) {
        m_Out.str("");
        m_Err.str("");
        return RunGame(options, m_Out, m_Err);
    }

    TemporaryFolder m_Folder;
    std::ostringstream m_Out;
    std::ostringstream m_Err;
};

// 600 frames give exactly 10.00 s of game time because a frame advances the clock by a fixed 1/60
// s, whatever the wall clock says. The regex has to match the whole output, so one extra line on
// the output stream would fail it.
TEST_F(RunnerTest, RunsTheShippedCityFromData) {
    RunOptions options = Options();
    options.scene = "City";
    options.frames = 600;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    // The wall-clock time and the frames a second reached, beside the game's own clocks and the draws of the seed.
    EXPECT_THAT(m_Out.str(), ::testing::MatchesRegex("summary: frames=600 game-time=10.00s unscaled-time=10.00s "
                                                     "wall-time=[0-9]+\\.[0-9][0-9]s fps=([0-9]+\\.[0-9]|-) seed=0 "
                                                     "draws=[0-9]+ scene=\"City\" quit=no\n"));
    EXPECT_THAT(m_Err.str(), ::testing::HasSubstr("\"Walker\" arrived at")) << "log lines go to the error stream";

    // The same run again: the arrival line found above has to be gone, while the exit code stays
    // 0.
    options.quiet = true;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    EXPECT_EQ(m_Err.str(), "") << "--quiet keeps log lines below warnings back";
}

TEST_F(RunnerTest, VersionScenesAndTheSceneThatIsNot) {
    RunOptions options = Options();
    options.version = true;
    ASSERT_EQ(Run(options), 0);
    EXPECT_THAT(m_Out.str(), ::testing::MatchesRegex("kindling [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"));

    options = Options();
    options.listScenes = true;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    // The names come in alphabetical order, one to a line, and the run ends with 0 without playing
    // a scene.
    EXPECT_EQ(m_Out.str(), "City\nMain Menu\nStartup\n");

    options = Options();
    options.scene = "Moon";
    EXPECT_EQ(Run(options), 1);
    EXPECT_EQ(m_Err.str(),
              "kindling: there is no scene \"Moon\" (the scenes are \"City\", \"Main Menu\", \"Startup\")\n");
}

TEST_F(RunnerTest, CtrlCEndsTheRunWithItsSummary) {
    // The handler has to be in place before raise, since the default action of SIGINT would end
    // the test program itself. The signal arrives before the run begins, so the run stops at frame
    // 0 and still prints its summary.
    InstallInterruptHandler();
    std::raise(SIGINT);
    // Puts the default action back, so a real Ctrl-C can stop the later tests again.
    std::signal(SIGINT, SIG_DFL);
    RunOptions options = Options();
    options.scene = "City";
    const int code = Run(options);
    // The interrupt is remembered outside the run; left set, it would end the runs of later tests
    // at their first frame.
    ClearInterrupt();
    // 130 is the shell's convention for a program ended by SIGINT: 128 plus signal number 2.
    EXPECT_EQ(code, 130);
    EXPECT_THAT(m_Out.str(), ::testing::StartsWith("interrupted\nsummary: frames=0 "));
    EXPECT_THAT(m_Out.str(), ::testing::EndsWith(" quit=interrupted\n"));
}

TEST_F(RunnerTest, TheDemoPlaysTheCityWithTheScriptOfTheDataFolder) {
    RunOptions options = Options();
    // No scene and no frame count are given: the demo picks the City itself, and its script ends
    // the run, hence quit=yes.
    options.demo = true;
    options.statusInterval = 1.0f;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    const std::string out = m_Out.str();
    // The status lines show what the script gives the player: walking, running, looking.
    EXPECT_THAT(out, ::testing::HasSubstr("[t=1.00s frame=60 "));
    EXPECT_THAT(out, ::testing::HasSubstr(" keys=W,LeftShift axes=(Vertical 1.00)\n"));
    EXPECT_THAT(out, ::testing::HasSubstr(" axes=(Mouse X 0.60)\n"));
    EXPECT_THAT(out, ::testing::HasSubstr("scene=\"City\" quit=yes\n"));

    // Works on a copy, because the script is removed to show that a demo without it is refused
    // with exit code 1.
    std::filesystem::copy(SourceDataFolder(), m_Folder / "data", std::filesystem::copy_options::recursive);
    std::filesystem::remove(m_Folder / "data/scripts/demo.txt");
    options.dataFolder = m_Folder / "data";
    EXPECT_EQ(Run(options), 1);
    EXPECT_EQ(m_Err.str(), "kindling: the demo's input script \"data/scripts/demo.txt\" is not in the data folder\n");
}

// One hit of 1000 damage kills as soon as hunger is empty. The status line test below shows hunger
// falling by 4.20 in 60 s, or 0.07 a second, so 100 lasts about 1429 s, which fits the expected
// 14xx seconds.
TEST_F(RunnerTest, APlayerDeathIsOneLineWithItsCauseAndTime) {
    std::filesystem::copy(SourceDataFolder(), m_Folder / "data", std::filesystem::copy_options::recursive);
    // A player that starves to death the moment hunger runs out, with nothing healing it.
    std::ofstream(m_Folder / "data/templates/player.json") << R"({"templates": [{
        "name": "Male_Player", "tag": "Player", "layer": "Player",
        "components": [{"type": "PlayerEventHandler"}, {"type": "PlayerVitals", "fields": {
            "m_HealthRegeneration": {"m_Enabled": false},
            "m_HungerDepletion": {"m_DepleterType": "hunger", "m_Damage": 1000, "m_DamagePeriod": 1}}}]}]})";
    RunOptions options = Options();
    options.dataFolder = m_Folder / "data";
    options.scene = "City";
    // Long frames keep the test short: 4500 frames of 1/3 s cover 1500 s, just enough for the
    // death at about 1430 s.
    options.frameTime = 1.0f / 3.0f;
    options.frames = 4500;
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    const std::string out = m_Out.str();
    EXPECT_THAT(out, ::testing::MatchesRegex("the player died at t=14[0-9][0-9]\\.[0-9][0-9]s \\(frame [0-9]+\\): "
                                             "starvation\nsummary: .*"));
}

TEST_F(RunnerTest, StatusLinesFollowThePlayerOfTheShippedCity) {
    RunOptions options = Options();
    options.scene = "City";
    // 7200 frames are 120 s, so an interval of 60 s gives two lines, at frames 3600 and 7200.
    // Hunger loses 4.20 between them: 100, 95.80, 91.60.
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
    // Half a second at 60 frames a second is frame 30. No frame limit is set, so the script's quit
    // is what ends this run.
    std::ofstream(m_Folder / "quit.txt") << "at 10 press Space\nat 0.5s quit\n";
    RunOptions options = Options();
    options.scene = "City";
    options.inputScript = m_Folder / "quit.txt";
    ASSERT_EQ(Run(options), 0) << m_Err.str();
    EXPECT_THAT(m_Out.str(), ::testing::StartsWith("summary: frames=30 game-time=0.50s unscaled-time=0.50s "));
    EXPECT_THAT(m_Out.str(), ::testing::EndsWith(" scene=\"City\" quit=yes\n"));

    std::filesystem::create_directory(m_Folder / "folder");
    options.inputScript = m_Folder / "folder";
    EXPECT_EQ(Run(options), 1) << "a folder is no script";
    EXPECT_EQ(m_Err.str(), "error: " + options.inputScript + ": is a folder, not an input script\n" +
                               "kindling: the input script \"" + options.inputScript + "\" cannot be played\n");

    // A pipe the user names (`--input <(...)`) is read to its end.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text = "at 0.25s quit\n";
    // The text is small enough for the pipe's buffer, so write returns before anyone reads. The
    // writing end is closed before the run, since a reader meets the end of a pipe only once no
    // writer is left; otherwise the run would wait forever.
    ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(ends[1]);
    // The path names a descriptor of this process, so the reading end has to stay open until Run
    // returns.
    options.inputScript = "/dev/fd/" + std::to_string(ends[0]);
    const int code = Run(options);
    ::close(ends[0]);
    EXPECT_EQ(code, 0) << m_Err.str();
    EXPECT_THAT(m_Out.str(), ::testing::StartsWith("summary: frames=15 "));
}

TEST_F(RunnerTest, UnusableDataScriptsOrScenesEndTheRunWithAnError) {
    std::filesystem::copy(SourceDataFolder(), m_Folder / "data", std::filesystem::copy_options::recursive);
    // The scene asks for a template that does not exist. The run names no scene, yet fails: the
    // data is checked as a whole before anything is played.
    std::ofstream(m_Folder / "data/scenes/City.json") << R"({"name": "City", "objects": [{"template": "Tree"}]})";
    RunOptions broken = Options();
    broken.dataFolder = m_Folder / "data";
    // A limit for the case that the run should start after all, so the test would fail rather than
    // go on.
    broken.frames = 10;
    EXPECT_EQ(Run(broken), 1);
    EXPECT_EQ(m_Err.str(), "error: data/scenes/City.json: objects[0].template: unknown template \"Tree\"\n"
                           "kindling: the designer data in \"" +
                               broken.dataFolder + "\" has 1 error\n");
    EXPECT_EQ(m_Out.str(), "") << "nothing runs half-built";

    RunOptions missing = Options();
    missing.dataFolder = m_Folder / "nowhere";
    EXPECT_EQ(Run(missing), 1);

    // A misspelt key is found when the script is read, and the message gives its line number.
    std::ofstream(m_Folder / "bad.txt") << "at 1 press Spcae\n";
    RunOptions script = Options();
    script.inputScript = m_Folder / "bad.txt";
    EXPECT_EQ(Run(script), 1);
    EXPECT_EQ(m_Err.str(), "error: " + script.inputScript + ": line 1: unknown key \"Spcae\"\n" +
                               "kindling: the input script \"" + script.inputScript + "\" cannot be played\n");
}

TEST(RunnerOptions, FoldersScenesAndScripts) {
    // The scene name holds a space and arrives as one argument, as the shell would pass it after
    // quoting.
    const ParseResult r = ParseOptions({"--scene", "Main Menu", "--input", "walk.txt", "--data", "d", "--save-dir", "s",
                                        "--prefs-dir", "p", "--list-components"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "Main Menu");
    EXPECT_EQ(r.options.inputScript, "walk.txt");
    EXPECT_EQ(r.options.dataFolder, "d");
    EXPECT_EQ(r.options.saveFolder, "s");
    EXPECT_EQ(r.options.prefsFolder, "p");
    EXPECT_TRUE(r.options.listComponents);
    // A missing value and an empty one are separate errors: the first has no argument after the
    // option, the second has one with no text.
    EXPECT_EQ(ParseOptions({"--scene"}).error, "option --scene needs a scene name");
    EXPECT_EQ(ParseOptions({"--data", ""}).error, "--data needs a value that is not empty");
}

} // namespace
} // namespace kindling::test
