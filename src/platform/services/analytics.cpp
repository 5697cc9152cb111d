/*
 * Checks game events, stamps them with the engine's unscaled time and hands them to a backend. The
 * fixed events and CustomEvent all pass through Analytics::Send, which holds the enabled check.
 * The recorded backend keeps each event in memory and appends it to a file as one line of JSON, so
 * a failed write loses the line but not the event in memory.
 */
#include "platform/services/analytics.h"

#include "platform/engine/engine.h"
#include "platform/engine/user_folders.h"
#include "platform/math/text.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kindling {

namespace {

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        return *b;
    }
    if (const int* i = std::get_if<int>(&value)) {
        return *i;
    }
    if (const float* f = std::get_if<float>(&value)) {
        // JSON has no NaN or infinity, so these become null.
        if (!std::isfinite(*f)) {
            return nullptr;
        }
        // Through the float's shortest text, so that 0.1f is written as 0.1.
        return std::stod(FormatFloat(*f));
    }
    return std::get<std::string>(value);
}

} // namespace

Analytics::Analytics(Engine& engine) : m_Engine(engine) {
    SetBackend(nullptr);
}

Analytics::~Analytics() = default;

void Analytics::SetBackend(std::unique_ptr<AnalyticsBackend> backend) {
    if (!backend) {
        // The configured save folder wins; the default data folder is used only when that setting
        // is empty.
        const std::string& folder = m_Engine.settings().saveFolder;
        const std::filesystem::path base(folder.empty() ? UserFolders::DefaultDataFolder() : folder);
        backend = std::make_unique<RecordedAnalytics>((base / kFileName).string());
    }
    m_Backend = std::move(backend);
    m_Recorded = dynamic_cast<RecordedAnalytics*>(m_Backend.get());
}

AnalyticsResult Analytics::GameStart() {
    return Send("game_start", {});
}

AnalyticsResult Analytics::LevelQuit(std::string_view levelName) {
    return Send("level_quit", {{"level_name", std::string(levelName)}});
}

AnalyticsResult Analytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    // Checked before the enabled flag, so a bad event gives its warning and its own result even
    // while analytics is disabled.
    if (name.empty()) {
        Log::Warning("Analytics: a custom event needs a name; not sent.");
        return AnalyticsResult::InvalidData;
    }
    if (parameters.size() > kMaxParameters) {
        Log::Warning("Analytics: the event \"" + std::string(name) + "\" has " + std::to_string(parameters.size()) +
                     " values, more than " + std::to_string(kMaxParameters) + "; not sent.");
        return AnalyticsResult::TooManyItems;
    }
    return Send(name, parameters);
}

AnalyticsResult Analytics::Send(std::string_view name, const AnalyticsParameters& parameters) {
    if (!m_Enabled) {
        return AnalyticsResult::Disabled;
    }
    m_Backend->Send({std::string(name), parameters, m_Engine.time().unscaledTimeAsDouble()});
    // Ok means the event was handed to the backend, not that it was stored: the backend's Send
    // returns nothing.
    return AnalyticsResult::Ok;
}

void RecordedAnalytics::Send(const AnalyticsEvent& event) {
    m_Sent.push_back(event);

    nlohmann::ordered_json line;
    line["event"] = event.name;
    // For example, 12.34567 seconds is written as 12.346.
    line["time"] = std::round(event.time * 1000.0) / 1000.0; // milliseconds are plenty for a report
    // Starts as an object so that an event without parameters is written with {} and not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.parameters) {
        params[key] = ToJson(value);
    }
    line["params"] = std::move(params);

    const std::filesystem::path path(m_Path);
    bool written = UserFolders::Ensure(path.parent_path().string());
    if (written) {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // An indent of -1 keeps the event on one line, and line breaks inside strings are escaped.
        // With the replace handler, invalid UTF-8 is substituted; the default handler would throw.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        // Flushing here brings a write error to light while it can still be reported; the stream's
        // destructor would hide it.
        written = static_cast<bool>(out.flush());
    }
    // Only the first failure is logged, but later events still try the file.
    if (!written && !m_ReportedWriteError) {
        m_ReportedWriteError = true;
        Log::Error("Analytics: cannot write \"" + m_Path + "\"; events are kept in memory only.");
    }
}

} // namespace kindling
