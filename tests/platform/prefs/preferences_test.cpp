/*
 * The tests store values through the static PlayerPrefs calls, restart the engine so that they are
 * read back from disk, and compare the results. Two tests overwrite the file between writing and
 * restarting to see how unreadable content is handled. The caller's default is what shows that a
 * value was missing or refused, so each default differs from the value stored.
 */
#include "platform/prefs/preferences.h"
#include "support/engine_fixture.h"

#include <fstream>
#include <limits>

namespace kindling::test {
namespace {

using PreferencesTest = EngineTest;

TEST_F(PreferencesTest, ValuesSurviveARestartAndKindsDoNotMix) {
    PlayerPrefs::SetFloat("sfx vol", 0.25f);
    PlayerPrefs::SetInt("graphics", 2);
    PlayerPrefs::SetString("language", "German");
    EXPECT_EQ(PlayerPrefs::GetInt("sfx vol", 7), 7) << "a float is not read as an int";

    RestartEngine();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sfx vol", 0.8f), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("graphics", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetString("language"), "German");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("music vol", 0.8f), 0.8f);

    PlayerPrefs::DeleteKey("graphics");
    // The deletion must reach the file too, or the key would return with the restart.
    RestartEngine();
    EXPECT_FALSE(PlayerPrefs::HasKey("graphics"));
    EXPECT_TRUE(PlayerPrefs::HasKey("sfx vol"));
}

TEST_F(PreferencesTest, ADamagedFileFallsBackToTheDefaults) {
    const std::string path = engine().System<Preferences>().path();
    PlayerPrefs::SetInt("visibility", 1);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // restart.
    std::ofstream(path, std::ios::trunc) << "{ not json";
    RestartEngine();
    // The default of 0 and not the 1 stored earlier, which was lost with the file's content.
    EXPECT_EQ(PlayerPrefs::GetInt("visibility", 0), 0);
    EXPECT_EQ(log().warnings().size(), 1u);
}

TEST_F(PreferencesTest, ANumberItsKindCannotHoldIsIgnoredWithAWarning) {
    const std::string path = engine().System<Preferences>().path();
    PlayerPrefs::SetInt("visibility", 1);
    // An int holds -2147483648 to 2147483647, so "big" is too large and "low" misses by one. 1e39
    // is beyond the largest float, about 3.4e38.
    std::ofstream(path, std::ios::trunc) << R"({
        "big": {"type": "int", "value": 3000000000},
        "low": {"type": "int", "value": -2147483649},
        "huge": {"type": "float", "value": 1e39},
        "edge": {"type": "int", "value": -2147483648},
        "largest": {"type": "float", "value": 3.4028234e38}
    })";
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("big", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("low", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("edge", 7), -2147483647 - 1) << "the range's ends still fit";
    // 3.4028234e38 is slightly below the largest float and rounds to it.
    EXPECT_EQ(PlayerPrefs::GetFloat("largest", 0.5f), std::numeric_limits<float>::max());
    const std::string start = "Preferences file \"" + path + "\": entry ";
    // The warnings come in order of key, not in the file's order, where "low" stands before
    // "huge".
    EXPECT_EQ(log().warnings(), (std::vector<std::string>{start + "\"big\" is not understood; ignored.",
                                                          start + "\"huge\" is not understood; ignored.",
                                                          start + "\"low\" is not understood; ignored."}));
}

} // namespace
} // namespace kindling::test
