#pragma once

#include "events/entity_behaviour.h"
#include "events/player_event_handler.h"

namespace kindling {

/// Base of the player's components.
class PlayerBehaviour : public EntityBehaviour {
public:
    PlayerBehaviour() = default;

    /// The player hub on this object or above it; none when there is none.
    PlayerEventHandler* Player() { return FindHub(*this, m_Player); }

protected:
    Ref<PlayerEventHandler> m_Player;
};

} // namespace kindling
