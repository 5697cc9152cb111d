#pragma once

#include "events/player_event_handler.h"
#include "player/consumable_effects.h"

#include <limits>
#include <string_view>

namespace kindling {

/// Eating and drinking, the item panel's consume action. One consumption at most every CONSUME_INTERVAL seconds of
/// game time. Thirst and hunger rise without a cap (the next metabolism update brings them back to 100), eating
/// counts as food consumed in the game statistics, and health goes through the player's ChangeHealth, so armour
/// and the full-health refusal apply. The item's consume sound plays without a position at m_ConsumeVolume; a clip
/// name the audio tables do not have is a warning and no sound.
class ItemConsumption {
public:
    static constexpr float CONSUME_INTERVAL = 3.0f;

    /// Volume of the consume sound.
    float m_ConsumeVolume = 1.0f;
    /// Game time of the previous consumption; the first one is never held back.
    float m_LastConsumeTime = -std::numeric_limits<float>::infinity();

    /// Applies the effects to the player and records the time; false (and nothing happens) within CONSUME_INTERVAL
    /// of the previous one. On true the caller takes one unit off the stack.
    bool Consume(PlayerEventHandler& player, const ConsumableEffects& effects);
};

} // namespace kindling
