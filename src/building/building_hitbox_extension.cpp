/*
 * Finds the entity hub at or above a child collider and hands hits on to it through ChangeHealth.
 */
#include "building/building_hitbox_extension.h"

#include "events/hit_box.h"
#include "platform/engine/log.h"

namespace kindling {

void BuildingHitboxExtension::Awake() {
    m_BuildingEntity = GetComponentInParent<EntityEventHandler>(true);
    if (!m_BuildingEntity) {
        Log::Error(HitBox::kNoEntityError);
        SetEnabled(false);
    }
}

void BuildingHitboxExtension::ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) {
    EntityEventHandler* entity = m_BuildingEntity.get();
    // Written as a negated comparison, so a NaN health is refused as well.
    if (!damageData || !enabled() || !entity || !(entity->Health.Get() > 0.0f)) {
        return;
    }
    entity->ChangeHealth.Try(damageData);
}

} // namespace kindling
