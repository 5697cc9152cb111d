/*
 * Picks the folders for the game's data and configuration from the environment, and creates
 * folders on request. Both defaults go through FromEnvironment, which tries the XDG variable, then
 * HOME, then a relative fallback; picking a folder does not create it, which is left to Ensure.
 */
#include "platform/engine/user_folders.h"

#include "platform/engine/log.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kindling {

namespace {

/// Whether the fallback folder of each kind has been announced: once a run is enough.
std::atomic<bool> g_DataFallbackSaid{false};
std::atomic<bool> g_ConfigFallbackSaid{false};

std::string FromEnvironment(const char* xdgVariable, const char* homeSuffix, const char* fallback,
                            std::atomic<bool>& said) {
    // The base directory rules: a relative path in the variable is invalid and is ignored.
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        // An empty variable counts as unset.
        return (std::filesystem::path(xdg) / "kindling").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (std::filesystem::path(home) / homeSuffix / "kindling").string();
    }
    // The exchange lets just one caller see false, so even concurrent calls log a single warning
    // for each kind.
    if (!said.exchange(true)) {
        std::error_code error;
        // The error_code overload reports failure without throwing; the message then shows the
        // relative name.
        const std::filesystem::path where = std::filesystem::absolute(fallback, error);
        Log::Warning(std::string("There is no home folder (HOME is not set) nor an absolute ") + xdgVariable +
                     ": the game writes to \"" + (error ? std::string(fallback) : where.string()) + "\".");
    }
    return fallback;
}

} // namespace

std::string UserFolders::DefaultDataFolder() {
    return FromEnvironment("XDG_DATA_HOME", ".local/share", "kindling-data", g_DataFallbackSaid);
}

std::string UserFolders::DefaultConfigFolder() {
    return FromEnvironment("XDG_CONFIG_HOME", ".config", "kindling-config", g_ConfigFallbackSaid);
}

bool UserFolders::Ensure(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error is tested, not the return value, since create_directories also returns false for a
    // folder that already exists.
    if (error) {
        Log::Error("Cannot create the folder \"" + folder + "\": " + error.message());
        return false;
    }
    return true;
}

} // namespace kindling
