#include "platform/prefs/preferences.h"
#include "support/engine_fixture.h"

#include <fstream>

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
    RestartEngine();
    EXPECT_FALSE(PlayerPrefs::HasKey("graphics"));
    EXPECT_TRUE(PlayerPrefs::HasKey("sfx vol"));
}

TEST_F(PreferencesTest, ADamagedFileFallsBackToTheDefaults) {
    const std::string path = engine().System<Preferences>().path();
    PlayerPrefs::SetInt("visibility", 1);
    std::ofstream(path, std::ios::trunc) << "{ not json";
    RestartEngine();
    EXPECT_EQ(PlayerPrefs::GetInt("visibility", 0), 0);
    EXPECT_EQ(log().warnings().size(), 1u);
}

} // namespace
} // namespace kindling::test
