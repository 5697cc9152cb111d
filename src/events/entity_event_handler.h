#pragma once

#include "events/activity.h"
#include "events/attempt.h"
#include "events/health_event_data.h"
#include "events/message.h"
#include "events/value.h"
#include "platform/engine/component.h"
#include "platform/math/vector3.h"

#include <memory>

namespace kindling {

/// The hub of every living or damageable thing: the channels its components talk through. It has no behaviour of
/// its own; the channels exist from construction and live as long as the hub.
///
/// A copy (Instantiate) gets fresh channels with their initial values: listeners and tryers belong to the
/// components of the original and are registered again by the copies' own components.
class EntityEventHandler : public Component {
public:
    EntityEventHandler() = default;

    /// Current health; written only by the vitals (and by loading and respawn). 0 means dead.
    Value<float> Health{100.0f};
    /// A heal or a hit by Delta. Decided by the vitals of the same object: without vitals every request fails.
    Attempt<std::shared_ptr<HealthEventData>> ChangeHealth;
    Value<bool> IsGrounded{true};
    Value<Vector3> Velocity{Vector3::zero()};
    /// The body touched ground, with the vertical speed of the frame before.
    Message<float> Land;
    /// Sent once when health reaches 0.
    Message<> Death;
    Message<> Respawn;
};

} // namespace kindling
