#pragma once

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
};

struct ParseResult {
    RunOptions options;
    /// Empty on success; otherwise what was wrong, for the user.
    std::string error;
};

ParseResult ParseOptions(const std::vector<std::string>& arguments);

/// The text of `kindling --help`.
std::string UsageText();

} // namespace kindling
