#include "platform/services/advertising.h"

#include "platform/engine/engine.h"

#include <algorithm>

namespace kindling {

void Advertising::AddListener(IAdvertisingListener& listener) {
    for (const auto& existing : m_Listeners) {
        if (existing.get() == &listener) {
            return;
        }
    }
    m_Listeners.emplace_back(&listener);
}

void Advertising::RemoveListener(IAdvertisingListener& listener) {
    std::erase_if(m_Listeners, [&listener](const Ref<IAdvertisingListener>& r) { return r.raw() == &listener; });
}

void Advertising::Initialize(std::string gameId, bool testMode) {
    m_GameId = std::move(gameId);
    m_TestMode = testMode;
    m_Initialized = true;
}

Advertising::Placement& Advertising::PlacementOf(std::string_view name) {
    auto it = m_Placements.find(name);
    if (it == m_Placements.end()) {
        it = m_Placements.emplace(std::string(name), Placement{}).first;
    }
    return it->second;
}

void Advertising::Queue(Kind kind, std::string_view text, ShowResult result) {
    m_Pending.push_back({kind, std::string(text), result});
}

void Advertising::Load(std::string_view placement) {
    m_Loads.emplace_back(placement);
    if (!m_Initialized) {
        Queue(Kind::Error, "Advertising is not initialized; cannot load \"" + std::string(placement) + "\".");
        return;
    }
    Placement& p = PlacementOf(placement);
    if (p.available && !p.ready) {
        p.ready = true;
        Queue(Kind::Ready, placement);
    }
}

bool Advertising::IsReady(std::string_view placement) const {
    const auto it = m_Placements.find(placement);
    return m_Initialized && it != m_Placements.end() && it->second.ready;
}

void Advertising::Show(std::string_view placement) {
    if (!IsReady(placement)) {
        m_Shows.push_back({std::string(placement), ShowResult::Failed, m_Engine.time().unscaledTimeAsDouble()});
        Queue(Kind::Error, "Placement \"" + std::string(placement) + "\" is not ready.");
        Queue(Kind::Finish, placement, ShowResult::Failed);
        return;
    }
    const ShowResult result = PlacementOf(placement).result;
    m_Shows.push_back({std::string(placement), result, m_Engine.time().unscaledTimeAsDouble()});
    Queue(Kind::Start, placement);
    Queue(Kind::Finish, placement, result);
}

void Advertising::SetAvailable(std::string_view placement, bool available) {
    Placement& p = PlacementOf(placement);
    p.available = available;
    if (!available) {
        p.ready = false;
    }
}

void Advertising::SetResult(std::string_view placement, ShowResult result) {
    PlacementOf(placement).result = result;
}

void Advertising::BeginFrame(Engine&) {
    if (m_Pending.empty()) {
        return;
    }
    // Notices raised while these are delivered wait for the next frame.
    m_Delivering.swap(m_Pending);
    for (const Notice& notice : m_Delivering) {
        m_Hearing = m_Listeners;
        for (const auto& listener : m_Hearing) {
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
    m_Delivering.clear();
    std::erase_if(m_Listeners, [](const Ref<IAdvertisingListener>& r) { return !r; });
}

} // namespace kindling
