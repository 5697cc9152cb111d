#pragma once

#include "platform/engine/time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kindling {

/// What the `kindling` program was asked to do.
struct RunOptions {
    bool help = false;
    /// Frames to run; none means until the game quits.
    std::optional<long long> frames;
    uint32_t seed = 0;
    float frameTime = 1.0f / 60.0f;
    /// Print a status line every this many seconds of game time (0: never).
    float statusInterval = 1.0f;
    bool quiet = false;
    /// The scene to open first (empty: the start-up scene).
    std::string scene;
    /// An input script to play (empty: none; the player idles).
    std::string inputScript;
    /// The designer data folder (empty: the "data" folder beside the program).
    std::string dataFolder;
    /// The user's data folder for the save file, and the configuration folder for the preferences (empty: the
    /// platform's defaults).
    std::string saveFolder;
    std::string prefsFolder;
    /// Print the component types designer data can name, with their fields, and exit.
    bool listComponents = false;
    /// Print the scenes of the designer data and exit.
    bool listScenes = false;
    bool version = false;
    /// Play the shipped demo: the City with the data folder's demo input script.
    bool demo = false;
    /// Print a hash of the game state at the end of the run.
    bool stateHash = false;
};

/// The longest frame the game clock counts (its cap on deltaTime); --frame-time refuses more.
inline constexpr float kMaxFrameTime = Clock::kDefaultMaximumDeltaTime;

struct ParseResult {
    RunOptions options;
    /// Empty on success; otherwise what was wrong, for the user.
    std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& arguments);

/// The text of `kindling --help`.
std::string UsageText();
/// The text of `kindling --version`.
std::string VersionText();

} // namespace kindling
