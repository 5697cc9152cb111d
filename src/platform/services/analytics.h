#pragma once

#include "platform/engine/engine_system.h"

#include <memory>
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

/// One event as sent: its name, its values in the order given, and the real seconds since start.
struct AnalyticsEvent {
    std::string name;
    AnalyticsParameters parameters;
    double time;
};

/// Where analytics events go: the local recorded file here, a reporting service on a device. Sending never waits
/// and never fails the game.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

/// The analytics backend without a network: it keeps every event in memory and appends each as one JSON line to a
/// file, {"event": name, "time": seconds (to the millisecond), "params": {name: value, ...}} with the values in the
/// order given. A file that cannot be written is reported once; the events are still kept.
class RecordedAnalytics : public AnalyticsBackend {
public:
    explicit RecordedAnalytics(std::string path) : m_Path(std::move(path)) {}

    void Send(const AnalyticsEvent& event) override;

    const std::string& path() const { return m_Path; }
    const std::vector<AnalyticsEvent>& sent() const { return m_Sent; }

private:
    std::string m_Path;
    bool m_ReportedWriteError = false;
    std::vector<AnalyticsEvent> m_Sent;
};

/// The analytics service the game talks to. The standard events are "game_start" and "level_quit" (with
/// "level_name"); custom events are checked here, whatever the backend. By default the events go to
/// "analytics.jsonl" in the user's data folder (see RecordedAnalytics).
class Analytics : public EngineSystem {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    /// Custom events carry at most this many values, as the reporting service accepts.
    static constexpr size_t kMaxParameters = 10;

    explicit Analytics(Engine& engine);
    ~Analytics() override;

    /// Replaces the backend (the recorded file is the default).
    void SetBackend(std::unique_ptr<AnalyticsBackend> backend);
    /// The recorded backend when it is the one in use, otherwise nullptr.
    RecordedAnalytics* recorded() const { return m_Recorded; }

    AnalyticsResult GameStart();
    AnalyticsResult LevelQuit(std::string_view levelName);
    /// InvalidData for an empty name, TooManyItems above kMaxParameters; such events are not sent.
    AnalyticsResult CustomEvent(std::string_view name, const AnalyticsParameters& parameters);

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

private:
    AnalyticsResult Send(std::string_view name, const AnalyticsParameters& parameters);

    Engine& m_Engine;
    std::unique_ptr<AnalyticsBackend> m_Backend;
    RecordedAnalytics* m_Recorded = nullptr;
    bool m_Enabled = true;
};

} // namespace kindling
