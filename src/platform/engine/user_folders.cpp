#include "platform/engine/user_folders.h"

#include "platform/engine/log.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kindling {

namespace {

std::string FromEnvironment(const char* xdgVariable, const char* homeSuffix, const char* fallback) {
    if (const char* xdg = std::getenv(xdgVariable); xdg && *xdg) {
        return (std::filesystem::path(xdg) / "kindling").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (std::filesystem::path(home) / homeSuffix / "kindling").string();
    }
    return fallback;
}

} // namespace

std::string UserFolders::DefaultDataFolder() {
    return FromEnvironment("XDG_DATA_HOME", ".local/share", "kindling-data");
}

std::string UserFolders::DefaultConfigFolder() {
    return FromEnvironment("XDG_CONFIG_HOME", ".config", "kindling-config");
}

bool UserFolders::Ensure(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Log::Error("Cannot create the folder \"" + folder + "\": " + error.message());
        return false;
    }
    return true;
}

} // namespace kindling
