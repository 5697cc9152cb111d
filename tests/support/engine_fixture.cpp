/*
 * Gives each test an engine of its own on temporary folders, records its log and steps its time.
 * The constructor fills the settings and builds the engine, then attaches the capture; a restart
 * repeats the last two steps with the same settings. The capture holds a reference to the engine,
 * so it is always released first.
 */
#include "support/engine_fixture.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kindling::test {

LogCapture::LogCapture(Engine& engine) : m_Engine(engine) {
    // The sink keeps `this`, which is why the class cannot be copied.
    m_Sink = engine.log().AddSink([this](LogLevel level, std::string_view text) {
        m_Lines.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    m_Engine.log().RemoveSink(m_Sink);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (const Line& line : m_Lines) {
        if (line.level == level) {
            out.push_back(line.text);
        }
    }
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const Line& line : m_Lines) {
        if (line.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TemporaryFolder::TemporaryFolder() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        const auto candidate = base / ("kindling-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // create_directory returns false when the folder already exists, so a leftover from an
        // earlier process with the same id just moves the counter on.
        if (std::filesystem::create_directory(candidate)) {
            m_Path = candidate.string();
            return;
        }
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_Path, ignored);
}

EngineTest::EngineTest() {
    m_Settings.seed = kSeed;
    m_Settings.frameTime = kFrameTime;
    m_Settings.saveFolder = m_Folder / "save";
    m_Settings.prefsFolder = m_Folder / "prefs";
    if (const char* source = std::getenv("KINDLING_SOURCE_DIR")) {
        m_Settings.dataFolder = std::string(source) + "/data";
    }
    MakeEngine();
}

void EngineTest::MakeEngine() {
    m_Engine = std::make_unique<Engine>(m_Settings);
    m_Engine->log().SetEchoToStderr(std::getenv("KINDLING_TEST_LOG") != nullptr);
    m_Log = std::make_unique<LogCapture>(*m_Engine);
}

// Saved files survive, but captured lines and references into the old engine do not.
void EngineTest::RestartEngine() {
    m_Log.reset();
    m_Engine.reset();
    MakeEngine();
}

EngineTest::~EngineTest() {
    m_Log.reset();
    m_Engine.reset();
}

GameObject& EngineTest::Make(std::string name, GameObject* parent) {
    GameObject& go = m_Engine->CreateGameObject(std::move(name));
    if (parent) {
        go.transform().SetParent(&parent->transform(), false);
    }
    return go;
}

void EngineTest::RunSeconds(float seconds) {
    // The 1e-9 in the loop keeps rounding from costing an extra frame.
    const double end = m_Engine->time().timeAsDouble() + seconds;
    // Bounded: at time scale 0 game time never moves.
    for (int guard = 0; guard < 1000000 && m_Engine->time().timeAsDouble() + 1e-9 < end; ++guard) {
        m_Engine->Tick();
    }
}

} // namespace kindling::test
