#pragma once

#include <string>

namespace kindling {

/// The user's folders on this machine, following the XDG base directories:
/// data in $XDG_DATA_HOME/kindling (else ~/.local/share/kindling), configuration in $XDG_CONFIG_HOME/kindling
/// (else ~/.config/kindling); a relative XDG variable is ignored, as the base directory rules say. Without a home
/// folder, "kindling-data" and "kindling-config" in the working folder, which a warning names once a run.
struct UserFolders {
    static std::string DefaultDataFolder();
    static std::string DefaultConfigFolder();
    /// Makes the folder and its parents; false (and a logged error) when it cannot be made.
    static bool Ensure(const std::string& folder);
};

} // namespace kindling
