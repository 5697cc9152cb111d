#pragma once

#include "app/options.h"

#include <string>
#include <vector>

namespace kindling {

/// What the `kindling-client` program was asked to do: the options of `kindling` and those of the window.
struct ClientOptions {
    RunOptions run;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// Write a PNG of the last frame here and quit after `run.frames` frames (60 when not given).
    std::string screenshot;
};

struct ClientParseResult {
    ClientOptions options;
    std::string error;
};

ClientParseResult ParseClientOptions(const std::vector<std::string>& arguments);

/// The text of `kindling-client --help`.
std::string ClientUsageText();

} // namespace kindling
