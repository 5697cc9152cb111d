/*
 * Turns trigger contacts into health loss for the entity above each collider, remembering per
 * physics step which hubs were already hurt.
 */
#include "building/damage_area.h"

#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

#include <algorithm>

namespace kindling {

void DamageArea::OnTriggerStay(Collider& other) {
    if (!m_Run.active) {
        return;
    }
    EntityEventHandler* hub = other.gameObject().GetComponentInParent<EntityEventHandler>(true);
    if (!hub) {
        return;
    }
    const float step = Time::fixedTime();
    // A new fixed time marks a new step, so the list of hurt hubs starts afresh.
    if (step != m_Run.step) {
        m_Run.step = step;
        m_Run.hurt.clear();
    }
    if (std::find(m_Run.hurt.begin(), m_Run.hurt.end(), Ref<EntityEventHandler>(hub)) != m_Run.hurt.end()) {
        return;
    }
    m_Run.hurt.emplace_back(hub);
    const float perSecond = Random::Range(m_DamagePerSecond.x, m_DamagePerSecond.y);
    // A roll of 4 per second with a 0.02 s step takes 0.08 health.
    hub->ChangeHealth.Try(std::make_shared<HealthEventData>(-perSecond * PhysicsWorld::Current().stepTime()));
}

} // namespace kindling
