#pragma once

#include "platform/engine/engine_system.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kindling {

class Engine;

using AnalyticsValue = std::variant<bool, int, float, std::string>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

enum class AnalyticsResult { Ok, Disabled, InvalidData, TooManyItems };

/// The analytics service: each event is appended as one JSON line to "analytics.jsonl" in the user's data folder,
/// {"event": name, "time": real seconds since start (to the millisecond), "params": {name: value, ...}} with the
/// parameters in the order given. The standard events are "game_start" and "level_quit" (with "level_name"). Sending
/// never waits and never fails the game: a file that cannot be written is reported once and the events are kept in
/// memory.
class Analytics : public EngineSystem {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    /// Custom events carry at most this many values, as the service accepts.
    static constexpr size_t kMaxParameters = 10;

    struct Sent {
        std::string name;
        AnalyticsParameters parameters;
        double time;
    };

    explicit Analytics(Engine& engine);

    AnalyticsResult GameStart();
    AnalyticsResult LevelQuit(std::string_view levelName);
    /// InvalidData for an empty name, TooManyItems above kMaxParameters; such events are not sent.
    AnalyticsResult CustomEvent(std::string_view name, const AnalyticsParameters& parameters);

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    const std::string& path() const { return m_Path; }
    const std::vector<Sent>& sent() const { return m_Sent; }

private:
    AnalyticsResult Send(std::string_view name, const AnalyticsParameters& parameters);

    Engine& m_Engine;
    std::string m_Path;
    bool m_Enabled = true;
    bool m_ReportedWriteError = false;
    std::vector<Sent> m_Sent;
};

} // namespace kindling
