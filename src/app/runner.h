#pragma once

#include "app/options.h"

#include <iosfwd>
#include <string>

namespace kindling {

class DataErrors;
class Engine;

/// The scene the program opens first.
inline constexpr const char* kStartupScene = "Startup";

/// Runs the game headless as the options say, writing status lines and the summary to `out` and problems to
/// `err`. Returns the process exit code: 0 when the run completed, 1 when the designer data, the input script or
/// the scene asked for was not usable.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err);
int RunGame(const RunOptions& options, std::ostream& out);

/// What a run does before it opens its first scene: makes the game's component types known and loads and checks
/// the designer data of the engine's data folder. False, with every problem in `errors`, when it is not usable.
bool LoadGameData(Engine& engine, DataErrors& errors);

} // namespace kindling
