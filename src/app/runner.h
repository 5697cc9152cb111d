#pragma once

#include "app/options.h"

#include <iosfwd>
#include <string>

namespace kindling {

class DataErrors;
class Engine;

/// The scene the program opens first.
inline constexpr const char* kStartupScene = "Startup";
/// What --demo plays: this scene with this input script of the data folder.
inline constexpr const char* kDemoScene = "City";
inline constexpr const char* kDemoScript = "scripts/demo.txt";

/// Runs the game headless as the options say, writing status lines and the summary to `out` and problems to
/// `err` (with the engine's log lines, those below warnings only without --quiet). Returns the process exit code: 0
/// when the run completed, 1 when the designer data, the input script or the scene asked for was not usable, 130
/// when it was interrupted.
int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err);
int RunGame(const RunOptions& options, std::ostream& out);

/// Makes Ctrl-C (SIGINT) end the run at the next frame, with its summary and exit code 130, instead of killing the
/// process. The program installs it; a run reads Interrupted() before every frame.
void InstallInterruptHandler();
bool Interrupted();
/// Forgets an interrupt already received (for a later run in the same process).
void ClearInterrupt();

/// What a run does before it opens its first scene: makes the game's component types known and loads and checks
/// the designer data of the engine's data folder. False, with every problem in `errors`, when it is not usable.
bool LoadGameData(Engine& engine, DataErrors& errors);

} // namespace kindling
