/*
 * Checks the command line parser and the game runner. ParseOptions returns the options together
 * with an error text, which is empty for a good command line. The runner test plays the City for a
 * fixed number of frames and looks for the status and summary lines in the captured output.
 */
#include "app/options.h"
#include "app/runner.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gtest/gtest.h>
#include <sstream>

namespace kindling {
namespace {

TEST(Options, GoodCommandLines) {
    const ParseResult r = ParseOptions({"--frames", "120", "--seed", "42", "--frame-time", "0.02", "--quiet"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_FLOAT_EQ(r.options.frameTime, 0.02f);
    EXPECT_TRUE(r.options.quiet);
    EXPECT_TRUE(ParseOptions({"--help"}).options.help);
    // Without the option the frame count is unset, which differs from the 0 that --frames accepts.
    EXPECT_FALSE(ParseOptions({}).options.frames.has_value());
    // Seven digits fall just below 1/3 and are accepted; 0.34 in the table of bad lines is
    // refused.
    EXPECT_FLOAT_EQ(ParseOptions({"--frame-time", "0.3333333"}).options.frameTime, 1.0f / 3.0f);
    const ParseResult flags = ParseOptions({"--version", "--list-scenes", "--demo", "--state-hash"});
    ASSERT_EQ(flags.error, "");
    EXPECT_TRUE(flags.options.version);
    EXPECT_TRUE(flags.options.listScenes);
    EXPECT_TRUE(flags.options.demo);
    EXPECT_TRUE(flags.options.stateHash);
    EXPECT_FALSE(ParseOptions({}).options.stateHash);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--frames"}, "option --frames needs a number of frames"},
        {{"--frames", "ten"}, "--frames takes a whole number of at least 0, not \"ten\""},
        {{"--frames", "-1"}, "--frames takes a whole number of at least 0, not \"-1\""},
        {{"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295, not \"4294967296\""},
        {{"--frame-time", "0"}, "--frame-time takes seconds above 0 and at most 1/3 (0.333), not \"0\""},
        {{"--frame-time", "nan"}, "--frame-time takes seconds above 0 and at most 1/3 (0.333), not \"nan\""},
        // the clock counts at most a third of a second a frame
        {{"--frame-time", "0.34"}, "--frame-time takes seconds above 0 and at most 1/3 (0.333), not \"0.34\""},
        {{"--demo", "--scene", "City"},
         "--demo plays the City with its own input script; leave out --scene and --input"},
        {{"--bogus"}, "unknown option \"--bogus\" (see kindling --help)"},
    };
    // The texts are compared whole, so a change of wording in the parser must be made here too.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseOptions(c.args).error, c.error);
    }
}

TEST(Runner, PrintsAStatusEveryGameSecondAndASummary) {
    test::TemporaryFolder folder;
    RunOptions options;
    options.frames = 150;
    options.scene = "City";
    options.dataFolder = test::SourceDataFolder();
    options.prefsFolder = folder / "prefs";
    options.saveFolder = folder / "save";
    std::ostringstream out;
    EXPECT_EQ(RunGame(options, out), 0);
    // At 1/60 s a frame, frames 60 and 120 end on 1 s and 2 s, and 150 frames make 2.5 s; the test
    // leaves the frame time and the status interval at their defaults.
    const std::string text = out.str();
    EXPECT_NE(text.find("[t=1.00s frame=60"), std::string::npos) << text;
    EXPECT_NE(text.find("[t=2.00s frame=120"), std::string::npos) << text;
    EXPECT_NE(text.find("summary: frames=150 game-time=2.50s"), std::string::npos) << text;
}

} // namespace
} // namespace kindling
