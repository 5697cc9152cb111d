#pragma once

#include "platform/animation/animator.h"

#include "events/entity_behaviour.h"
#include "events/health_event_data.h"
#include "platform/engine/ref.h"

#include <memory>

namespace kindling {

/// The hit reaction: every accepted hit weighs the reaction layer (1) by its size and fires "Get Hit".
///
/// Lifecycle: Start finds the animator on the object or below it (none is an error naming the object, and the
/// reaction stays off) and listens to the hub's ChangeHealth.
class AIAnimator : public EntityBehaviour {
public:
    AIAnimator() = default;

    Ref<Animator> m_Animator;

    void Start() override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Animator", &AIAnimator::m_Animator);
    }

private:
    void OnSucceded_ChangeHealth(const std::shared_ptr<HealthEventData>& data);
};

} // namespace kindling
