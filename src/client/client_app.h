#pragma once

#include "client/client_options.h"

#include <iosfwd>

namespace kindling {

/// Runs the game in a window as the options say: the same designer data, scene and engine frame as the headless
/// runner, ticked with the real clock (with the fixed frame time while taking a screenshot, so that the picture
/// is the same every time). Returns the process exit code: 0 when the run completed, 1 when the designer data,
/// the input script or the scene was not usable or the window could not be opened.
int RunClient(const ClientOptions& options, std::ostream& out, std::ostream& err);

/// Writes the current GL framebuffer of `width` × `height` pixels as a PNG; false when the file cannot be written.
bool WriteScreenshot(const std::string& path, int width, int height);

} // namespace kindling
