#include "events/hit_box.h"

#include "platform/engine/log.h"

namespace kindling {

void HitBox::Awake() {
    m_ParentEntity = GetComponentInParent<EntityEventHandler>(true);
    if (!m_ParentEntity) {
        Log::Error(kNoEntityError);
        SetEnabled(false);
        return;
    }
    // The collider joins here once the physics layer provides colliders as components.
}

void HitBox::ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) {
    EntityEventHandler* entity = m_ParentEntity.get();
    if (!damageData || !enabled() || !entity || !(entity->Health.Get() > 0.0f)) {
        return;
    }
    damageData->Delta *= m_DamageMultiplier;
    entity->ChangeHealth.Try(damageData);
}

} // namespace kindling
