#pragma once

#include "events/event_types.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

namespace kindling {

class EntityEventHandler;

/// One heal or hit, tried on the target's ChangeHealth. Travels as std::shared_ptr: receivers along the way (hit
/// boxes, resistances) change Delta in place and the caller sees the result.
class HealthEventData {
public:
    HealthEventData(float delta, Ref<EntityEventHandler> damager = nullptr, Vector3 hitPoint = Vector3::zero(),
                    Vector3 hitDirection = Vector3::zero(), float hitImpulse = 0.0f)
        : Delta(delta), Damager(damager), HitPoint(hitPoint), HitDirection(hitDirection), HitImpulse(hitImpulse) {}

    /// The health change; negative for damage.
    float Delta;
    /// Who caused it, or none.
    Ref<EntityEventHandler> Damager;
    /// World position of the hit.
    Vector3 HitPoint;
    Vector3 HitDirection;
    /// Push given to a body that reacts physically.
    float HitImpulse;
    /// The collider that was hit; none until someone sets it.
    Ref<Collider> AffectedCollider;
};

} // namespace kindling
