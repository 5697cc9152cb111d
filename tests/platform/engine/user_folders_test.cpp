/*
 * Checks which data and config folders UserFolders picks from HOME and the XDG variables, and the
 * warning it logs when none of them helps. The environment belongs to the whole process, so
 * ScopedVariable changes it and puts the old value back when its scope ends.
 */
#include "platform/engine/user_folders.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kindling::test {
namespace {

/// Sets (or, with none, unsets) an environment variable for the test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_Name(name) {
        // The old value is copied before Set, because changing the environment may invalidate the
        // pointer from getenv.
        if (const char* old = std::getenv(name)) {
            m_Old = old;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(m_Old); }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        value ? ::setenv(m_Name, value->c_str(), 1) : ::unsetenv(m_Name);
    }
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* m_Name;
    std::optional<std::string> m_Old;
};

using UserFoldersTest = EngineTest;

TEST_F(UserFoldersTest, FollowTheBaseDirectoryRules) {
    ScopedVariable home("HOME", "/home/player");
    {
        ScopedVariable data("XDG_DATA_HOME", "/srv/data");
        ScopedVariable config("XDG_CONFIG_HOME", "/srv/config");
        EXPECT_EQ(UserFolders::DefaultDataFolder(), "/srv/data/kindling");
        EXPECT_EQ(UserFolders::DefaultConfigFolder(), "/srv/config/kindling");
    }
    // A relative path in the variables is invalid and ignored, as is an empty one.
    ScopedVariable data("XDG_DATA_HOME", "relative/data");
    ScopedVariable config("XDG_CONFIG_HOME", "");
    EXPECT_EQ(UserFolders::DefaultDataFolder(), "/home/player/.local/share/kindling");
    EXPECT_EQ(UserFolders::DefaultConfigFolder(), "/home/player/.config/kindling");
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(UserFoldersTest, WithoutAHomeFolderTheRunSaysOnceWhereItWrites) {
    ScopedVariable home("HOME", std::nullopt);
    ScopedVariable data("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(UserFolders::DefaultDataFolder(), "kindling-data");
    // Same answer again, but no second warning.
    EXPECT_EQ(UserFolders::DefaultDataFolder(), "kindling-data");
    ASSERT_EQ(log().warnings().size(), 1u) << "once a run";
    // The middle of the message depends on the working directory, so only both ends are matched;
    // the slash shows that the relative folder is reported as an absolute path.
    EXPECT_THAT(log().warnings()[0], ::testing::StartsWith("There is no home folder (HOME is not set) nor an absolute "
                                                           "XDG_DATA_HOME: the game writes to \"/"));
    EXPECT_THAT(log().warnings()[0], ::testing::EndsWith("/kindling-data\"."));
}

} // namespace
} // namespace kindling::test
