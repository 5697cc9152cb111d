#pragma once

#include "events/entity_event_handler.h"
#include "events/event_types.h"
#include "events/i_damageable.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <memory>

namespace kindling {

/// A damage receiver on one collider of a body: scales the hit by the collider's multiplier and passes it to the
/// entity's ChangeHealth.
class HitBox : public Component, public IDamageable {
public:
    static constexpr const char* kNoEntityError =
        "[This HitBox is not under an entity, like a player, animal, etc, it has no purpose.";

    HitBox() = default;

    /// Set per collider by the designers.
    float m_DamageMultiplier = 1.0f;
    /// The collider on the same object.
    Ref<Collider> m_Collider;
    Ref<EntityEventHandler> m_ParentEntity;

    /// Finds the entity above; without one, logs the error and disables itself for good.
    void Awake() override;

    /// Only while enabled and while the entity lives with health above 0: multiplies Delta in place, then tries the
    /// entity's ChangeHealth.
    void ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) override;

    /// The designer fields; the collider and the entity are found at creation.
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_DamageMultiplier", &HitBox::m_DamageMultiplier);
    }
};

} // namespace kindling
