#include "support/engine_fixture.h"

#include <cstdlib>

namespace kindling::test {

LogCapture::LogCapture(Engine& engine) : m_Engine(engine) {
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

EngineTest::EngineTest() {
    EngineSettings settings;
    settings.seed = kSeed;
    settings.frameTime = kFrameTime;
    m_Engine = std::make_unique<Engine>(settings);
    m_Engine->log().SetEchoToStderr(std::getenv("KINDLING_TEST_LOG") != nullptr);
    m_Log = std::make_unique<LogCapture>(*m_Engine);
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
    const double end = m_Engine->time().timeAsDouble() + seconds;
    // Bounded: at time scale 0 game time never moves.
    for (int guard = 0; guard < 1000000 && m_Engine->time().timeAsDouble() + 1e-9 < end; ++guard) {
        m_Engine->Tick();
    }
}

} // namespace kindling::test
