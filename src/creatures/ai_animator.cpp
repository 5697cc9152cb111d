/*
 * Turns each loss of health reported by the entity hub into a weighted animator reaction. Without
 * an animator or a hub, the component disables itself before it subscribes.
 */
#include "creatures/ai_animator.h"

#include "platform/animation/animator.h"
#include "platform/engine/log.h"

#include <cmath>

namespace kindling {

void AIAnimator::Start() {
    if (!m_Animator) {
        m_Animator = GetComponentInChildren<Animator>(true);
    }
    EntityEventHandler* entity = Entity();
    if (!m_Animator || !entity) {
        Log::Error("AIAnimator on \"" + name() + "\": " + (entity ? "no animator" : "no entity hub") +
                   " found, the hit reaction is off.");
        SetEnabled(false);
        return;
    }
    entity->ChangeHealth.AddListener({this, &AIAnimator::OnSucceded_ChangeHealth});
}

void AIAnimator::OnSucceded_ChangeHealth(const std::shared_ptr<HealthEventData>& data) {
    Animator* animator = m_Animator.get();
    if (!animator || !data || data->Delta >= 0.0f) {
        return;
    }
    // A hit of -25 gives the layer a weight of 0.25; gains and zero changes have already returned
    // above.
    animator->SetLayerWeight(1, std::fabs(data->Delta) / 100.0f);
    if (animator->HasParameter("Get Hit")) {
        animator->SetTrigger("Get Hit");
    }
}

} // namespace kindling
