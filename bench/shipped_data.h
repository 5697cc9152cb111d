#pragma once

#include "platform/engine/engine.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace kindling {

/// Settings for a benchmark of the shipped data: the build folder's "data" link beside bench/, and save and
/// preference folders of the run's own under the temporary folder.
inline EngineSettings ShippedDataSettings(const std::string& name) {
    EngineSettings settings;
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    settings.dataFolder = (program.parent_path().parent_path() / "data").string();
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("kindling-bench-" + name + "-" + std::to_string(::getpid()));
    settings.saveFolder = (user / "save").string();
    settings.prefsFolder = (user / "prefs").string();
    return settings;
}

} // namespace kindling
