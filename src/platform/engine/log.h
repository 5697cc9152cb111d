#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// Where log lines go: standard error (unless switched off) and every attached sink. One per engine.
class LogRouter {
public:
    void Write(LogLevel level, std::string_view text) const;

    /// Attaches a sink; the returned id detaches it again.
    int AddSink(LogSink sink);
    void RemoveSink(int id);

    void SetEchoToStderr(bool echo) { m_Echo = echo; }
    bool echoToStderr() const { return m_Echo; }

private:
    struct Entry {
        int id;
        LogSink sink;
    };
    std::vector<Entry> m_Sinks;
    int m_NextId = 1;
    bool m_Echo = true;
};

/// The diagnostic log. Lines go to the current engine's router, or to standard error when no engine exists.
struct Log {
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
};

const char* LogLevelName(LogLevel level);

} // namespace kindling
