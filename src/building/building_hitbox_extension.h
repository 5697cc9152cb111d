#pragma once

#include "events/entity_event_handler.h"
#include "events/i_damageable.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace kindling {

/// A child collider of a building piece that passes hits on to the piece's hub unchanged.
///
/// Lifecycle: Awake finds the hub on the object or above it; without one it logs the hit-box error and disables
/// itself for good.
class BuildingHitboxExtension : public Component, public IDamageable {
public:
    Ref<EntityEventHandler> m_BuildingEntity;

    void Awake() override;
    /// Only while enabled and while the piece's health is above 0.
    void ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) override;

    template <typename Fields>
    static void DescribeFields(Fields&) {}
};

} // namespace kindling
