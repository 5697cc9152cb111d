/*
 * Turns the command line into RunOptions and supplies the help and version texts. ParseOptions
 * goes through the arguments once, from left to right, and an option that takes a value consumes
 * the following argument as well. The first problem stops it with a message in the result's error,
 * while the options read so far stay filled in, so a caller has to look at the error first. When
 * an option is repeated, the later value replaces the earlier one.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kindling {

namespace {

// Succeeds only when the number takes up the whole text: "12x" stops at the x and fails, as do an
// empty text, a leading space and a value out of range for T. Nothing depends on the locale.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

std::string VersionText() {
    return std::string("kindling ") + KINDLING_VERSION + "\n";
}

// Written by hand, so a new option or a changed default or limit has to be edited here as well as
// in ParseOptions and RunOptions.
std::string UsageText() {
    return "usage: kindling [options]\n"
           "\n"
           "Runs the game headless with a fixed frame time, printing a status line every in-game second and a\n"
           "summary at the end. Ctrl-C ends the run early, still with its summary.\n"
           "\n"
           "options:\n"
           "  --help                 show this text and exit\n"
           "  --version              show the program's version and exit\n"
           "  --demo                 play the shipped demo: the City with the input script data/scripts/demo.txt\n"
           "  --frames N             run N frames, then stop (default: until the game quits)\n"
           "  --seed S               seed of the random generator (default 0)\n"
           "  --frame-time SECONDS   length of one frame, above 0 and at most 1/3, the longest frame the game\n"
           "                         clock counts (default 0.0166667, i.e. 60 frames a second)\n"
           "  --status-every SECONDS game time between status lines; 0 turns them off (default 1)\n"
           "  --quiet                print only warnings, errors and the summary\n"
           "  --scene NAME           the scene to open first (default: the start-up scene, \"Startup\")\n"
           "  --input FILE           play the input script FILE (see the README for its format)\n"
           "  --data DIR             the designer data folder (default: \"data\" beside the program)\n"
           "  --save-dir DIR         the folder of the save file (default: the user's data folder)\n"
           "  --prefs-dir DIR        the folder of the stored preferences (default: the user's configuration folder)\n"
           "  --list-components      list the component types designer data can name, with their fields, and exit\n"
           "  --list-scenes          list the scenes of the designer data and exit\n"
           "  --state-hash           print a hash of the game state at the end: the same seed, data and input\n"
           "                         script give the same hash\n";
}

ParseResult ParseOptions(const std::vector<std::string>& arguments) {
    ParseResult result;
    RunOptions& o = result.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Stays bound to the option itself after value() moves i on, so messages still name the
        // option and not its value.
        const std::string& arg = arguments[i];
        // Takes the next argument and moves the loop's own i past it: for "--frames 10 --quiet" it
        // returns "10" and the loop goes on at "--quiet". At the end of the list it sets the error
        // and returns null, on which the caller must return. It does not look at what it takes, so
        // an argument starting with dashes is a value here too.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= arguments.size()) {
                result.error = "option " + arg + " needs " + what;
                return nullptr;
            }
            return &arguments[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--list-components") {
            o.listComponents = true;
        } else if (arg == "--state-hash") {
            o.stateHash = true;
        } else if (arg == "--list-scenes") {
            o.listScenes = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (arg == "--scene" || arg == "--input" || arg == "--data" || arg == "--save-dir" ||
                   arg == "--prefs-dir") {
            const std::string* v = value(arg == "--scene" ? "a scene name" : arg == "--input" ? "a file" : "a folder");
            if (!v) {
                return result;
            }
            // An empty string in RunOptions stands for "not given", so an empty value would
            // silently select the default.
            if (v->empty()) {
                result.error = arg + " needs a value that is not empty";
                return result;
            }
            // The last case relies on the condition of this branch having let through only the
            // five names; a name added there but not here would land in prefsFolder.
            std::string& target = arg == "--scene"      ? o.scene
                                  : arg == "--input"    ? o.inputScript
                                  : arg == "--data"     ? o.dataFolder
                                  : arg == "--save-dir" ? o.saveFolder
                                                        : o.prefsFolder;
            target = *v;
        } else if (arg == "--frames") {
            const std::string* v = value("a number of frames");
            long long frames = 0;
            if (!v) {
                return result;
            }
            // "5.5" fails because parsing stops at the point. 0 is accepted and gives a run
            // without frames that still prints its summary.
            if (!ParseNumber(*v, frames) || frames < 0) {
                result.error = "--frames takes a whole number of at least 0, not \"" + *v + "\"";
                return result;
            }
            o.frames = frames;
        } else if (arg == "--seed") {
            const std::string* v = value("a seed");
            if (!v) {
                return result;
            }
            // The range comes from the unsigned 32-bit type of the seed: 4294967296 overflows and
            // "-1" is no unsigned number, so both are refused.
            if (!ParseNumber(*v, o.seed)) {
                result.error = "--seed takes a whole number from 0 to 4294967295, not \"" + *v + "\"";
                return result;
            }
        } else if (arg == "--frame-time") {
            const std::string* v = value("a number of seconds");
            if (!v) {
                return result;
            }
            // "nan" and "inf" parse as floats. The negated comparison refuses NaN, for which every
            // ordering comparison is false, and isfinite refuses infinity.
            float seconds = 0.0f;
            // The clock counts at most a third of a second a frame; a longer frame would run slower than it says.
            if (!ParseNumber(*v, seconds) || !(seconds > 0.0f) || !std::isfinite(seconds) ||
                seconds > kMaxFrameTime * (1.0f + 1e-6f)) {
                result.error = "--frame-time takes seconds above 0 and at most 1/3 (0.333), not \"" + *v + "\"";
                return result;
            }
            // The check lets a value pass by about a millionth, for decimals rounded up: 0.3333334
            // is accepted and cut to the cap here, while 0.333334 is refused.
            seconds = std::min(seconds, kMaxFrameTime);
            o.frameTime = seconds;
        } else if (arg == "--status-every") {
            const std::string* v = value("a number of seconds");
            if (!v) {
                return result;
            }
            float seconds = 0.0f;
            if (!ParseNumber(*v, seconds) || !(seconds >= 0.0f) || !std::isfinite(seconds)) {
                result.error = "--status-every takes seconds of at least 0, not \"" + *v + "\"";
                return result;
            }
            o.statusInterval = seconds;
        } else {
            result.error = "unknown option \"" + arg + "\" (see kindling --help)";
            return result;
        }
    }
    // Tested after the loop so that the order of the options does not matter.
    if (o.demo && (!o.scene.empty() || !o.inputScript.empty())) {
        result.error = "--demo plays the City with its own input script; leave out --scene and --input";
    }
    return result;
}

} // namespace kindling
