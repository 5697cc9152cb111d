#include "app/runner.h"

#include "app/state_hash.h"
#include "app/status_line.h"
#include "game/game_components.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/designer_data.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/input/input_script.h"
#include "platform/math/text.h"
#include "platform/prefs/preferences.h"
#include "player/input_manager.h"
#include "player/mouse_look.h"
#include "rules/static_values.h"

#include <iostream>
#include <ostream>

namespace kindling {

namespace {

/// A script's button names are the shipped input set's.
std::optional<KeyCode> ShippedButtonKey(std::string_view button) {
    if (const InputData* set = InputManager::ShippedInputSet()) {
        for (const InputData::Button& b : set->m_Buttons) {
            if (b.Name() == button) {
                return b.Key();
            }
        }
    }
    return std::nullopt;
}

/// Degrees the player's view turns per unit of look axis, as the first active view turns it now.
float ViewDegreesPerUnit() {
    const MouseLook* view = Engine::Current().FindObjectOfType<MouseLook>();
    if (!view) {
        return 0.0f;
    }
    return view->m_Sensitivity * PlayerPrefs::GetFloat(StaticValues::PlayerPrefs::SENSITIVITY,
                                                       StaticValues::GameSettings::DEFAULT_SENSITIVITY);
}

} // namespace

bool LoadGameData(Engine& engine, DataErrors& errors) {
    RegisterGameComponents(engine.System<ComponentRegistry>());
    return LoadDesignerData(engine, errors, GameTables());
}

int RunGame(const RunOptions& options, std::ostream& out) {
    return RunGame(options, out, std::cerr);
}

int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err) {
    EngineSettings settings;
    settings.seed = options.seed;
    settings.frameTime = options.frameTime;
    settings.dataFolder = options.dataFolder.empty() ? DataFolder::BesideProgram() : options.dataFolder;
    settings.saveFolder = options.saveFolder;
    settings.prefsFolder = options.prefsFolder;
    Engine engine(settings);

    if (options.listComponents) {
        RegisterGameComponents(engine.System<ComponentRegistry>());
        const std::string types = engine.System<ComponentRegistry>().DescribeTypes();
        out << (types.empty() ? "no component types are registered\n" : types);
        return 0;
    }

    DataErrors errors;
    if (!LoadGameData(engine, errors)) {
        err << "kindling: the designer data in \"" << settings.dataFolder << "\" has " << errors.count()
            << (errors.count() == 1 ? " error" : " errors") << "\n";
        return 1;
    }
    const ScriptedInput* playing = nullptr;
    if (!options.inputScript.empty()) {
        auto script = InputScript::ReadFile(options.inputScript, settings.frameTime, errors, &ShippedButtonKey);
        InputLayer& input = engine.System<InputLayer>();
        if (!script || !script->CheckAxes(input, errors)) {
            err << "kindling: the input script \"" << options.inputScript << "\" cannot be played\n";
            return 1;
        }
        auto backend = std::make_unique<ScriptedInput>(std::move(*script), &ViewDegreesPerUnit);
        playing = backend.get();
        input.SetBackend(std::move(backend));
    }
    const std::string scene = options.scene.empty() ? kStartupScene : options.scene;
    if (!engine.System<SceneManager>().LoadScene(scene)) {
        err << "kindling: there is no scene \"" << scene << "\"\n";
        return 1;
    }

    double nextStatus = options.statusInterval;
    long long frames = 0;
    while (!engine.application().quitRequested && (!options.frames || frames < *options.frames)) {
        engine.Tick();
        ++frames;
        if (!options.quiet && options.statusInterval > 0.0f && engine.time().timeAsDouble() + 1e-9 >= nextStatus) {
            out << StatusLine(engine) << "\n";
            while (nextStatus <= engine.time().timeAsDouble() + 1e-9) {
                nextStatus += options.statusInterval;
            }
        }
        if (!options.frames && frames >= 1 && engine.roots().empty() && (!playing || playing->finished())) {
            // Nothing runs that could ever quit the game: stop rather than spin forever.
            out << "nothing left to run\n";
            break;
        }
    }

    out << "summary: frames=" << frames << " game-time=" << FormatFixed(engine.time().time(), 2)
        << "s real-time=" << FormatFixed(engine.time().unscaledTime(), 2) << "s seed=" << options.seed << " scene=\""
        << engine.System<SceneManager>().activeSceneName() << "\""
        << " quit=" << (engine.application().quitRequested ? "yes" : "no") << "\n";
    if (options.stateHash) {
        out << "state-hash: " << StateHash(engine) << "\n";
    }
    return 0;
}

} // namespace kindling
