#pragma once

#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kindling::test {

/// Log lines captured from an engine, as "level: text" or plain text.
class LogCapture {
public:
    explicit LogCapture(Engine& engine);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return m_Lines; }
    /// Texts of the lines at the level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    std::vector<std::string> errors() const { return Texts(LogLevel::Error); }
    std::vector<std::string> warnings() const { return Texts(LogLevel::Warning); }
    std::vector<std::string> infos() const { return Texts(LogLevel::Info); }
    /// True when some line of any level contains the text.
    bool Contains(std::string_view text) const;
    void Clear() { m_Lines.clear(); }

private:
    Engine& m_Engine;
    int m_Sink;
    std::vector<Line> m_Lines;
};

/// A folder of its own under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return m_Path; }
    /// A path inside the folder.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

/// A fresh engine with a fixed frame time and seed, its log captured (and kept off standard error unless
/// KINDLING_TEST_LOG is set), and temporary save and preference folders. Every test gets its own engine, so
/// nothing leaks between tests.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    static constexpr uint32_t kSeed = 12345;

    EngineTest();
    ~EngineTest() override;

    Engine& engine() { return *m_Engine; }
    LogCapture& log() { return *m_Log; }
    /// The settings the engine was made with (its folders are temporary ones).
    const EngineSettings& settings() const { return m_Settings; }
    /// Replaces the engine with a new one on the same folders, as a restart of the program would.
    void RestartEngine();

    /// A new root object, optionally under a parent.
    GameObject& Make(std::string name = "GameObject", GameObject* parent = nullptr);
    void RunFrames(int count = 1) { m_Engine->RunFrames(count); }
    /// Runs frames until `seconds` of game time have passed (at the current time scale).
    void RunSeconds(float seconds);

private:
    void MakeEngine();

    TemporaryFolder m_Folder;
    EngineSettings m_Settings;
    std::unique_ptr<Engine> m_Engine;
    std::unique_ptr<LogCapture> m_Log;
};

} // namespace kindling::test
