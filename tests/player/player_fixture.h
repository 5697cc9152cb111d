#pragma once

#include "events/player_event_handler.h"
#include "frontend/analytic_manager.h"
#include "player/player_vitals.h"
#include "research/research_controller.h"
#include "support/engine_fixture.h"

#include <memory>
#include <vector>

namespace kindling::test {

/// A game scene as far as the player's vitals go: research, statistics and the player object with its hub and
/// vitals, started. Every Delta that the hub's ChangeHealth listeners hear is kept in `heard`.
class PlayerTest : public EngineTest {
protected:
    ResearchController& research = Make("Research").AddComponent<ResearchController>();
    AnalyticManager& analytics = Make("Analytics").AddComponent<AnalyticManager>();
    GameObject& playerObject = Make("Male_Player");
    PlayerEventHandler& player = playerObject.AddComponent<PlayerEventHandler>();
    PlayerVitals& vitals = playerObject.AddComponent<PlayerVitals>();
    std::vector<float> heard;

    PlayerTest() {
        player.ChangeHealth.AddListener(
            Unowned([this](const std::shared_ptr<HealthEventData>& data) { heard.push_back(data->Delta); }));
        RunFrames(1);
    }

    bool Hit(float delta) { return player.ChangeHealth.Try(std::make_shared<HealthEventData>(delta)); }
    /// How many hits of exactly `delta` the listeners heard.
    int Heard(float delta) const {
        int count = 0;
        for (float d : heard) {
            count += d == delta ? 1 : 0;
        }
        return count;
    }
};

} // namespace kindling::test
