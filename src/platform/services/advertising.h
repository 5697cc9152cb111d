#pragma once

#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class Engine;

enum class ShowResult { Failed, Skipped, Finished };

/// Hears the advertising service. Implemented by a component; a destroyed one simply stops hearing.
class IAdvertisingListener {
public:
    virtual ~IAdvertisingListener() = default;
    virtual void OnAdsReady(const std::string& /*placement*/) {}
    virtual void OnAdsDidError(const std::string& /*message*/) {}
    virtual void OnAdsDidStart(const std::string& /*placement*/) {}
    virtual void OnAdsDidFinish(const std::string& /*placement*/, ShowResult /*result*/) {}
};

/// What an advertising backend reports back; the service hands each report to the listeners at the start of the
/// next frame.
class AdvertisingReports {
public:
    virtual ~AdvertisingReports() = default;
    virtual void Ready(std::string_view placement) = 0;
    virtual void Error(std::string_view message) = 0;
    virtual void Started(std::string_view placement) = 0;
    virtual void Finished(std::string_view placement, ShowResult result) = 0;
};

/// Where advertisements come from: the recorded stand-in here, an advertising network on a device. The service
/// calls it only once initialised.
class AdvertisingBackend {
public:
    virtual ~AdvertisingBackend() = default;
    virtual void Initialize(const std::string& gameId, bool testMode, AdvertisingReports& reports) = 0;
    /// Asks for a placement's advertisement; Ready is reported once it is there.
    virtual void Load(std::string_view placement) = 0;
    virtual bool IsReady(std::string_view placement) const = 0;
    /// Shows a placement: Started and Finished, or Error and a Failed finish when it is not ready.
    virtual void Show(std::string_view placement) = 0;
};

/// The advertising backend without a network. A placement is ready as soon as it is loaded, unless it is set
/// unavailable, and stays ready after a show (the next advertisement is loaded at once). Showing reports start and
/// finish with the result set for the placement (Finished unless set otherwise). It keeps what it was asked.
class RecordedAdvertising : public AdvertisingBackend {
public:
    struct Shown {
        std::string placement;
        ShowResult result;
        double time;
    };

    explicit RecordedAdvertising(Engine& engine) : m_Engine(engine) {}

    void Initialize(const std::string& gameId, bool testMode, AdvertisingReports& reports) override;
    void Load(std::string_view placement) override;
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement) override;

    /// An unavailable placement never becomes ready; making one unavailable takes away its readiness.
    void SetAvailable(std::string_view placement, bool available);
    void SetResult(std::string_view placement, ShowResult result);

    const std::vector<std::string>& loads() const { return m_Loads; }
    const std::vector<Shown>& shows() const { return m_Shows; }

private:
    struct Placement {
        bool available = true;
        bool ready = false;
        ShowResult result = ShowResult::Finished;
    };
    Placement& PlacementOf(std::string_view name);

    Engine& m_Engine;
    AdvertisingReports* m_Reports = nullptr;
    std::map<std::string, Placement, std::less<>> m_Placements;
    std::vector<std::string> m_Loads;
    std::vector<Shown> m_Shows;
};

/// The advertising service the game talks to. Before Initialize nothing reaches the backend: a load or show is
/// answered with an error. Every notification reaches the listeners at the start of the next frame, never inside
/// the call that caused it.
class Advertising : public EngineSystem, private AdvertisingReports {
public:
    explicit Advertising(Engine& engine);

    void AddListener(IAdvertisingListener& listener);
    /// False when the listener was not there.
    bool RemoveListener(IAdvertisingListener& listener);

    /// Replaces the backend (before Initialize; the recorded one is the default).
    void SetBackend(std::unique_ptr<AdvertisingBackend> backend);
    /// The recorded backend when it is the one in use, otherwise nullptr.
    RecordedAdvertising* recorded() const { return m_Recorded; }

    void Initialize(std::string gameId, bool testMode);
    bool isInitialized() const { return m_Initialized; }
    const std::string& gameId() const { return m_GameId; }
    bool testMode() const { return m_TestMode; }

    /// Asks for a placement's advertisement; an error notification before initialisation.
    void Load(std::string_view placement);
    bool IsReady(std::string_view placement) const;
    /// Shows a placement; when it is not ready, an error and a Failed finish follow.
    void Show(std::string_view placement);

    void BeginFrame(Engine&) override;

private:
    enum class Kind { Ready, Error, Start, Finish };
    struct Notice {
        Kind kind;
        std::string text;
        ShowResult result = ShowResult::Failed;
    };

    void Queue(Kind kind, std::string_view text, ShowResult result = ShowResult::Failed);
    void Ready(std::string_view placement) override { Queue(Kind::Ready, placement); }
    void Error(std::string_view message) override { Queue(Kind::Error, message); }
    void Started(std::string_view placement) override { Queue(Kind::Start, placement); }
    void Finished(std::string_view placement, ShowResult result) override { Queue(Kind::Finish, placement, result); }

    Engine& m_Engine;
    std::unique_ptr<AdvertisingBackend> m_Backend;
    RecordedAdvertising* m_Recorded = nullptr;
    bool m_Initialized = false;
    std::string m_GameId;
    bool m_TestMode = false;
    std::vector<Ref<IAdvertisingListener>> m_Listeners;
    std::vector<Notice> m_Pending;
    std::vector<Notice> m_Delivering;
    std::vector<Ref<IAdvertisingListener>> m_Hearing;
};

} // namespace kindling
