#pragma once

#include "events/entity_event_handler.h"

namespace kindling {

/// The hub of a building piece or another damageable obstacle; the entity channels and nothing more.
class ObstacleEventHandler : public EntityEventHandler {};

} // namespace kindling
