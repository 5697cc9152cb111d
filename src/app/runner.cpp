#include "app/runner.h"

#include "platform/engine/engine.h"
#include "platform/math/text.h"

#include <ostream>

namespace kindling {

namespace {

void PrintStatus(const Engine& engine, std::ostream& out) {
    const Clock& clock = engine.time();
    out << "[t=" << FormatFixed(clock.time(), 2) << "s frame=" << clock.frameCount()
        << " objects=" << engine.roots().size() << "]\n";
}

} // namespace

int RunGame(const RunOptions& options, std::ostream& out) {
    EngineSettings settings;
    settings.seed = options.seed;
    settings.frameTime = options.frameTime;
    Engine engine(settings);

    double nextStatus = options.statusInterval;
    long long frames = 0;
    while (!engine.application().quitRequested && (!options.frames || frames < *options.frames)) {
        engine.Tick();
        ++frames;
        if (!options.quiet && options.statusInterval > 0.0f && engine.time().timeAsDouble() + 1e-9 >= nextStatus) {
            PrintStatus(engine, out);
            while (nextStatus <= engine.time().timeAsDouble() + 1e-9) {
                nextStatus += options.statusInterval;
            }
        }
        if (!options.frames && frames >= 1 && engine.roots().empty()) {
            // Nothing runs that could ever quit the game: stop rather than spin forever.
            out << "nothing left to run\n";
            break;
        }
    }

    out << "summary: frames=" << frames << " game-time=" << FormatFixed(engine.time().time(), 2)
        << "s real-time=" << FormatFixed(engine.time().unscaledTime(), 2) << "s seed=" << options.seed
        << " quit=" << (engine.application().quitRequested ? "yes" : "no") << "\n";
    return 0;
}

} // namespace kindling
