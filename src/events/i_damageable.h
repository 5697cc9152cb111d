#pragma once

#include "events/health_event_data.h"

#include <memory>

namespace kindling {

/// Something that takes damage: hit boxes of bodies, building pieces, doors.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) = 0;
};

} // namespace kindling
