#pragma once

#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"

#include <map>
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

/// The advertising service: no network here. A placement is ready as soon as it is loaded, unless it is set
/// unavailable, and stays ready after a show (the service loads the next advertisement by itself). Showing
/// reports start and finish, with the result set for the placement (Finished unless set otherwise). Every
/// notification reaches the listeners at the start of the next frame, never inside the call that caused it.
class Advertising : public EngineSystem {
public:
    struct Shown {
        std::string placement;
        ShowResult result;
        double time;
    };

    explicit Advertising(Engine& engine) : m_Engine(engine) {}

    void AddListener(IAdvertisingListener& listener);
    void RemoveListener(IAdvertisingListener& listener);

    void Initialize(std::string gameId, bool testMode);
    bool isInitialized() const { return m_Initialized; }
    const std::string& gameId() const { return m_GameId; }
    bool testMode() const { return m_TestMode; }

    /// Asks for a placement's advertisement; an error notification before initialisation.
    void Load(std::string_view placement);
    bool IsReady(std::string_view placement) const;
    /// Shows a placement; when it is not ready, an error and a Failed finish follow.
    void Show(std::string_view placement);

    // ---- how the service behaves (tests and the headless runner set it) ----
    /// An unavailable placement never becomes ready; making one unavailable takes away its readiness.
    void SetAvailable(std::string_view placement, bool available);
    void SetResult(std::string_view placement, ShowResult result);

    // ---- the record ----
    const std::vector<std::string>& loads() const { return m_Loads; }
    const std::vector<Shown>& shows() const { return m_Shows; }

    void BeginFrame(Engine&) override;

private:
    enum class Kind { Ready, Error, Start, Finish };
    struct Notice {
        Kind kind;
        std::string text;
        ShowResult result = ShowResult::Failed;
    };
    struct Placement {
        bool available = true;
        bool ready = false;
        ShowResult result = ShowResult::Finished;
    };

    Placement& PlacementOf(std::string_view name);
    void Queue(Kind kind, std::string_view text, ShowResult result = ShowResult::Failed);

    Engine& m_Engine;
    bool m_Initialized = false;
    std::string m_GameId;
    bool m_TestMode = false;
    std::vector<Ref<IAdvertisingListener>> m_Listeners;
    std::map<std::string, Placement, std::less<>> m_Placements;
    std::vector<Notice> m_Pending;
    std::vector<Notice> m_Delivering;
    std::vector<Ref<IAdvertisingListener>> m_Hearing;
    std::vector<std::string> m_Loads;
    std::vector<Shown> m_Shows;
};

} // namespace kindling
