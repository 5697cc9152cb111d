/*
 * Passes load and show requests to a backend and brings its reports back to the listeners a step
 * later. The backend reports through the AdvertisingReports face of the service, which turns each
 * report into a notice in m_Pending; BeginFrame then delivers the notices in the order they were
 * raised. Requests made before Initialize skip the backend and queue their own error notices. The
 * recorded backend keeps a small state per placement and answers within the call, so a load and
 * its Ready report happen together but are heard only at the next BeginFrame.
 */
#include "platform/services/advertising.h"

#include "platform/engine/engine.h"

#include <algorithm>

namespace kindling {

void Advertising::AddListener(IAdvertisingListener& listener) {
    // Adding a listener twice has no effect, so it hears each notice once.
    for (const auto& existing : m_Listeners) {
        if (existing.get() == &listener) {
            return;
        }
    }
    m_Listeners.emplace_back(&listener);
}

bool Advertising::RemoveListener(IAdvertisingListener& listener) {
    return std::erase_if(m_Listeners,
                         [&listener](const Ref<IAdvertisingListener>& r) { return r.raw() == &listener; }) > 0;
}

Advertising::Advertising(Engine& engine) : m_Engine(engine) {
    SetBackend(nullptr);
}

void Advertising::SetBackend(std::unique_ptr<AdvertisingBackend> backend) {
    if (!backend) {
        backend = std::make_unique<RecordedAdvertising>(m_Engine);
    }
    m_Backend = std::move(backend);
    // Refreshed with every change, since the old pointer would refer to the backend just
    // destroyed. It is null for a backend of another type.
    m_Recorded = dynamic_cast<RecordedAdvertising*>(m_Backend.get());
    // A backend set after Initialize gets the stored game id and mode at once, because nothing
    // else would give it the reports object.
    if (m_Initialized) {
        m_Backend->Initialize(m_GameId, m_TestMode, *this);
    }
}

void Advertising::Initialize(std::string gameId, bool testMode) {
    m_GameId = std::move(gameId);
    m_TestMode = testMode;
    m_Initialized = true;
    m_Backend->Initialize(m_GameId, m_TestMode, *this);
}

void Advertising::Queue(Kind kind, std::string_view text, ShowResult result) {
    m_Pending.push_back({kind, std::string(text), result});
}

void Advertising::Load(std::string_view placement) {
    if (!m_Initialized) {
        Queue(Kind::Error, "Advertising is not initialized; cannot load \"" + std::string(placement) + "\".");
        return;
    }
    m_Backend->Load(placement);
}

bool Advertising::IsReady(std::string_view placement) const {
    return m_Initialized && m_Backend->IsReady(placement);
}

void Advertising::Show(std::string_view placement) {
    if (!m_Initialized) {
        // The same pair, in the same order, that the recorded backend reports for a placement that
        // is not ready, so listeners waiting for a finish get one in both cases.
        Queue(Kind::Error, "Placement \"" + std::string(placement) + "\" is not ready.");
        Queue(Kind::Finish, placement, ShowResult::Failed);
        return;
    }
    m_Backend->Show(placement);
}

// ---- the recorded backend ----

void RecordedAdvertising::Initialize(const std::string&, bool, AdvertisingReports& reports) {
    m_Reports = &reports;
}

// Creates the placement with its defaults on first use. References into a std::map survive later
// insertions, so the result stays valid while other placements are added.
RecordedAdvertising::Placement& RecordedAdvertising::PlacementOf(std::string_view name) {
    auto it = m_Placements.find(name);
    if (it == m_Placements.end()) {
        it = m_Placements.emplace(std::string(name), Placement{}).first;
    }
    return it->second;
}

void RecordedAdvertising::Load(std::string_view placement) {
    m_Loads.emplace_back(placement);
    Placement& p = PlacementOf(placement);
    // Ready is reported only on the change from not ready to ready. A second load of the same
    // placement is added to m_Loads but raises no notice.
    if (p.available && !p.ready) {
        p.ready = true;
        m_Reports->Ready(placement);
    }
}

bool RecordedAdvertising::IsReady(std::string_view placement) const {
    const auto it = m_Placements.find(placement);
    return it != m_Placements.end() && it->second.ready;
}

void RecordedAdvertising::Show(std::string_view placement) {
    const double time = m_Engine.time().unscaledTimeAsDouble();
    if (!IsReady(placement)) {
        m_Shows.push_back({std::string(placement), ShowResult::Failed, time});
        m_Reports->Error("Placement \"" + std::string(placement) + "\" is not ready.");
        m_Reports->Finished(placement, ShowResult::Failed);
        return;
    }
    // The ready flag is left set, so the next show works without another load.
    const ShowResult result = PlacementOf(placement).result;
    m_Shows.push_back({std::string(placement), result, time});
    m_Reports->Started(placement);
    m_Reports->Finished(placement, result);
}

void RecordedAdvertising::SetAvailable(std::string_view placement, bool available) {
    Placement& p = PlacementOf(placement);
    p.available = available;
    // Making a placement available again does not make it ready; that takes a new Load.
    if (!available) {
        p.ready = false;
    }
}

void RecordedAdvertising::SetResult(std::string_view placement, ShowResult result) {
    PlacementOf(placement).result = result;
}

void Advertising::BeginFrame(Engine&) {
    if (m_Pending.empty()) {
        return;
    }
    // Notices raised while these are delivered wait for the next frame.
    m_Delivering.swap(m_Pending);
    for (const Notice& notice : m_Delivering) {
        // Listeners are walked in a copy, because a callback may add or remove listeners and so
        // change m_Listeners. The copy is renewed for each notice, so such a change counts from
        // the next notice on.
        m_Hearing = m_Listeners;
        for (const auto& listener : m_Hearing) {
            // Looked up just before the call, since an earlier callback may have destroyed this
            // listener.
            IAdvertisingListener* ear = listener.get();
            if (!ear) {
                continue;
            }
            const auto deliver = [&] {
                switch (notice.kind) {
                case Kind::Ready:
                    ear->OnAdsReady(notice.text);
                    break;
                case Kind::Error:
                    ear->OnAdsDidError(notice.text);
                    break;
                case Kind::Start:
                    ear->OnAdsDidStart(notice.text);
                    break;
                case Kind::Finish:
                    ear->OnAdsDidFinish(notice.text, notice.result);
                    break;
                }
            };
            if (const auto* component = dynamic_cast<const Component*>(ear)) {
                m_Engine.Guard(*component, "advertising notification", deliver);
            } else {
                deliver();
            }
        }
    }
    // Must be empty before the next swap, or delivered notices would go back into m_Pending and be
    // heard again.
    m_Delivering.clear();
    std::erase_if(m_Listeners, [](const Ref<IAdvertisingListener>& r) { return !r; });
}

} // namespace kindling
