#pragma once

#include "app/options.h"

#include <iosfwd>

namespace kindling {

/// Runs the game headless as the options say, writing status lines and the summary to `out`.
/// Returns the process exit code.
int RunGame(const RunOptions& options, std::ostream& out);

} // namespace kindling
