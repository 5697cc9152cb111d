/*
 * Runs the game without a display, from an options struct to an exit code. RunGame builds an
 * Engine, loads the designer data through LoadGameData, installs a scripted input if there is one,
 * opens the scene and then ticks until the game quits, the frame limit is reached, an interrupt
 * arrives or nothing is left to run. Requests that only print something return as soon as what
 * they need is ready. The interrupt flag is shared by the whole process, and a DeathWatch follows
 * the player after every tick.
 */
#include "app/runner.h"

#include "app/state_hash.h"
#include "app/status_line.h"
#include "events/health_event_data.h"
#include "events/player_event_handler.h"
#include "game/game_components.h"
#include "items/item_tables.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/designer_data.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/input/input_script.h"
#include "platform/math/text.h"
#include "platform/prefs/preferences.h"
#include "player/input_manager.h"
#include "player/mouse_look.h"
#include "player/surface_database.h"
#include "rules/static_values.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <ostream>

namespace kindling {

namespace {

/// A script's button names are the shipped input set's.
std::optional<KeyCode> ShippedButtonKey(std::string_view button) {
    // The first button with the name wins; without an input set or a match the result is empty.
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
    // The view's own factor times the player's stored preference: 5 and 0.4 give 2 degrees per
    // unit.
    return view->m_Sensitivity * PlayerPrefs::GetFloat(StaticValues::PlayerPrefs::SENSITIVITY,
                                                       StaticValues::GameSettings::DEFAULT_SENSITIVITY);
}

// A signal handler may portably write only a flag of this kind, so the handler does no more than
// set it and the frame loop does the rest.
volatile std::sig_atomic_t g_Interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_Interrupted = 1;
}

/// Follows the scene's player and prints one line when it dies: on its hub's Death, or when its health reaches 0
/// while nothing sends Death. Once a life; a respawn (health above 0 again) or a new player arms it again.
class DeathWatch {
public:
    explicit DeathWatch(std::ostream& out) : m_Out(out) {}
    ~DeathWatch() { Detach(); }
    DeathWatch(const DeathWatch&) = delete;
    DeathWatch& operator=(const DeathWatch&) = delete;

    /// Once a frame, after the tick.
    void Follow(Engine& engine) {
        PlayerEventHandler* player = engine.FindObjectOfType<PlayerEventHandler>();
        // Another player, or none, ends the old subscriptions. The flag and the last damager are
        // reset with them, so a new player's death is not blamed on what hit the previous one.
        if (player != m_Player.get()) {
            Detach();
            m_Player = player;
            m_Dead = false;
            m_LastDamager.clear();
            if (player) {
                player->ChangeHealth.AddListener({this, &DeathWatch::OnChangeHealth});
                player->Death.AddListener({this, &DeathWatch::OnDeath});
            }
        }
        if (!player) {
            return;
        }
        // Catches a death that sent no event. If Death was already heard during the tick, m_Dead
        // is set and OnDeath returns at once, so the line is not printed twice.
        if (player->Health.Get() > 0.0f) {
            m_Dead = false;
        } else {
            OnDeath();
        }
    }

private:
    // Removes the same object and method pairs that Follow added. The destructor calls it too, so
    // that a player which outlives this object is not left with listeners pointing to it.
    void Detach() {
        if (PlayerEventHandler* player = m_Player.get()) {
            player->ChangeHealth.RemoveListener({this, &DeathWatch::OnChangeHealth});
            player->Death.RemoveListener({this, &DeathWatch::OnDeath});
        }
        m_Player = nullptr;
    }
    void OnChangeHealth(const std::shared_ptr<HealthEventData>& change) {
        // The record may be reused by its sender, so only what it says now is kept.
        if (change && change->Delta < 0.0f) {
            const EntityEventHandler* damager = change->Damager.get();
            // A loss without a damager empties the name, so that starving after an old hit is not
            // reported as that hit.
            m_LastDamager = damager ? damager->gameObject().name() : "";
        }
    }
    void OnDeath() {
        PlayerEventHandler* player = m_Player.get();
        if (m_Dead || !player) {
            return;
        }
        m_Dead = true;
        std::string cause;
        // The first cause that fits is printed: a known damager comes before hunger, and hunger
        // before thirst when both are at 0.
        if (!m_LastDamager.empty()) {
            cause = "hit by \"" + m_LastDamager + "\"";
        } else if (player->Hunger.Get() <= 0.0f) {
            cause = "starvation";
        } else if (player->Thirst.Get() <= 0.0f) {
            cause = "thirst";
        } else {
            cause = "damage without a source";
        }
        const Clock& clock = player->gameObject().engine().time();
        m_Out << "the player died at t=" << FormatFixed(clock.time(), 2) << "s (frame " << clock.frameCount()
              << "): " << cause << "\n";
    }

    std::ostream& m_Out;
    Ref<PlayerEventHandler> m_Player;
    bool m_Dead = false;
    std::string m_LastDamager;
};

std::string SceneList(const SceneManager& scenes) {
    std::string list;
    for (const auto& scene : scenes.scenes()) {
        list += (list.empty() ? "\"" : ", \"") + scene->name + "\"";
    }
    return list.empty() ? "none" : list;
}

} // namespace

void InstallInterruptHandler() {
    std::signal(SIGINT, OnInterrupt);
}

bool Interrupted() {
    return g_Interrupted != 0;
}

// RunGame does not reset the flag itself, so without this a second run would stop before its first
// tick.
void ClearInterrupt() {
    g_Interrupted = 0;
}

bool LoadGameData(Engine& engine, DataErrors& errors) {
    RegisterGameComponents(engine.System<ComponentRegistry>());
    // The caller's list may already hold errors; only those added from here on make the result
    // false.
    const size_t before = errors.count();
    // The item tables name no template until checked below, but scenes and templates name items and loot tables,
    // so the tables enter the asset catalogue first.
    const std::string& root = engine.settings().dataFolder;
    const DataFolder folder(root.empty() ? DataFolder::BesideProgram() : root);
    if (folder.exists()) {
        engine.Extension<ItemTables>().Load(folder, errors);
    }
    const bool loaded = LoadDesignerData(engine, errors, GameTables());
    // These checks look names up among the templates, so they come after the designer data has
    // been loaded.
    engine.Extension<ItemTables>().CheckTemplates(engine.System<TemplateLibrary>(), errors);
    SurfaceDatabase::CheckTemplates(engine, errors);
    return loaded && errors.count() == before;
}

int RunGame(const RunOptions& options, std::ostream& out) {
    return RunGame(options, out, std::cerr);
}

int RunGame(const RunOptions& options, std::ostream& out, std::ostream& err) {
    // Answered before an engine exists, so it needs neither a data folder nor valid settings.
    if (options.version) {
        out << VersionText();
        return 0;
    }
    EngineSettings settings;
    settings.seed = options.seed;
    settings.frameTime = options.frameTime;
    settings.dataFolder = options.dataFolder.empty() ? DataFolder::BesideProgram() : options.dataFolder;
    settings.saveFolder = options.saveFolder;
    settings.prefsFolder = options.prefsFolder;
    Engine engine(settings);
    // Log lines go where the program's problems go; --quiet keeps the informational ones back.
    engine.log().SetEchoToStderr(false);
    // The sink keeps a reference to err, which therefore has to outlive the engine, but its own
    // copy of the quiet flag.
    engine.log().AddSink([&err, quiet = options.quiet](LogLevel level, std::string_view text) {
        if (quiet && level == LogLevel::Info) {
            return;
        }
        err << (level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "") << text << "\n";
    });

    // Only the registered types are needed, so this comes before loading and works even when the
    // designer data has errors.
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
    SceneManager& scenes = engine.System<SceneManager>();
    if (options.listScenes) {
        for (const auto& scene : scenes.scenes()) {
            out << scene->name << "\n";
        }
        return 0;
    }

    std::string scriptPath = options.inputScript;
    std::string scene = options.scene.empty() ? kStartupScene : options.scene;
    if (options.demo) {
        const DataFolder data(settings.dataFolder);
        const auto found = data.Resolve(kDemoScript);
        if (!found || !data.Contains(kDemoScript)) {
            err << "kindling: the demo's input script \"" << DataFolder::DisplayName(kDemoScript)
                << "\" is not in the data folder\n";
            return 1;
        }
        scriptPath = found->string();
        scene = kDemoScene;
    }
    const ScriptedInput* playing = nullptr;
    if (!scriptPath.empty()) {
        auto script = InputScript::ReadFile(scriptPath, settings.frameTime, errors, &ShippedButtonKey);
        InputLayer& input = engine.System<InputLayer>();
        if (!script || !script->CheckAxes(input, errors)) {
            err << "kindling: the input script \"" << scriptPath << "\" cannot be played\n";
            return 1;
        }
        auto backend = std::make_unique<ScriptedInput>(std::move(*script), &ViewDegreesPerUnit);
        // The input layer takes ownership in the move below, so the plain pointer is taken first;
        // it is valid as long as that backend stays installed.
        playing = backend.get();
        input.SetBackend(std::move(backend));
    }
    if (!scenes.HasScene(scene)) {
        err << "kindling: there is no scene \"" << scene << "\" (the scenes are " << SceneList(scenes) << ")\n";
        return 1;
    }
    scenes.LoadScene(scene);

    // Declared after the engine and so destroyed before it, which lets its destructor detach from
    // a player that still exists.
    DeathWatch deaths(out);
    double nextStatus = options.statusInterval;
    long long frames = 0;
    bool interrupted = false;
    const auto started = std::chrono::steady_clock::now();
    while (!engine.application().quitRequested && (!options.frames || frames < *options.frames)) {
        // Looked at between frames, so a frame under way when the signal arrives is finished
        // first.
        if (Interrupted()) {
            interrupted = true;
            break;
        }
        engine.Tick();
        ++frames;
        deaths.Follow(engine);
        // The small tolerance keeps a sum of frame times that ends just short of the due time from
        // delaying the line by a frame.
        if (!options.quiet && options.statusInterval > 0.0f && engine.time().timeAsDouble() + 1e-9 >= nextStatus) {
            out << StatusLine(engine) << "\n";
            // Skips the due times a long frame has passed, so one frame prints at most one line:
            // with an interval of 0.1 and the time at 0.25, the next line is due at 0.3.
            while (nextStatus <= engine.time().timeAsDouble() + 1e-9) {
                nextStatus += options.statusInterval;
            }
        }
        // Applies only without a frame limit; a limited run goes on to its last frame even when
        // empty. An unfinished script also keeps the run going, as it may still have input to
        // play.
        if (!options.frames && frames >= 1 && engine.roots().empty() && (!playing || playing->finished())) {
            // Nothing runs that could ever quit the game: stop rather than spin forever.
            out << "nothing left to run\n";
            break;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (interrupted) {
        out << "interrupted\n";
    }

    // The rate is measured against real time, so 600 frames in 2 seconds print 300.0, and "-"
    // stands in when no time was measured.
    out << "summary: frames=" << frames << " game-time=" << FormatFixed(engine.time().time(), 2)
        << "s unscaled-time=" << FormatFixed(engine.time().unscaledTime(), 2)
        << "s wall-time=" << FormatFixed(static_cast<float>(wall), 2) << "s fps="
        << (wall > 0.0 ? FormatFixed(static_cast<float>(static_cast<double>(frames) / wall), 1) : std::string("-"))
        << " seed=" << options.seed << " draws=" << engine.random().draws() << " scene=\"" << scenes.activeSceneName()
        << "\""
        << " quit="
        << (engine.application().quitRequested ? "yes"
            : interrupted                      ? "interrupted"
                                               : "no")
        << "\n";
    if (options.stateHash) {
        out << "state-hash: " << StateHash(engine) << "\n";
    }
    // 130 is the shell convention for a process ended by SIGINT, 128 plus signal number 2. A quit
    // and a reached frame limit both give 0.
    return interrupted ? 130 : 0;
}

} // namespace kindling
