/*
 * Routes log lines to standard error and to attached sinks. The static Log functions pass a line
 * to the current engine's router, which echoes it if enabled and hands it to the sinks in the
 * order they were added.
 */
#include "platform/engine/log.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <cstdio>

namespace kindling {

namespace {

void WriteStderr(LogLevel level, std::string_view text) {
    switch (level) {
    case LogLevel::Info:
        // A string_view need not end in a null character, so the length is passed as the
        // precision, which printf requires to be an int.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        break;
    case LogLevel::Warning:
        std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(text.size()), text.data());
        break;
    case LogLevel::Error:
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
        break;
    }
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void LogRouter::Write(LogLevel level, std::string_view text) const {
    if (m_Echo) {
        WriteStderr(level, text);
    }
    // A sink may attach or detach sinks; iterate a snapshot by index bound.
    const size_t count = m_Sinks.size();
    for (size_t i = 0; i < count && i < m_Sinks.size(); ++i) {
        m_Sinks[i].sink(level, text);
    }
}

int LogRouter::AddSink(LogSink sink) {
    // Ids count up from 1 and are not reused after a sink is removed.
    const int id = m_NextId++;
    m_Sinks.push_back({id, std::move(sink)});
    return id;
}

void LogRouter::RemoveSink(int id) {
    // An unknown id matches no entry and changes nothing.
    std::erase_if(m_Sinks, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogLevel level, std::string_view text) {
    if (Engine* engine = Engine::TryCurrent()) {
        engine->log().Write(level, text);
    } else {
        // Without an engine there is no echo setting to consult, so the line is always written.
        WriteStderr(level, text);
    }
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

} // namespace kindling
