#pragma once

#include "events/entity_event_handler.h"

namespace kindling {

/// The channels a planner-driven creature adds; a base of its hub so that they are made before the entity ones.
struct AIChannels {
    AIChannels() = default;

    Value<bool> IsHungry{false};
    Value<float> LastFedTime{0.0f};
    Activity Patrol;
    Activity Chase;
    Activity Attack;
    Activity RunAway;
};

/// The hub of a creature driven by the game's own planner.
class AIEventHandler : public AIChannels, public EntityEventHandler {};

} // namespace kindling
