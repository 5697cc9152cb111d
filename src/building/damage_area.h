#pragma once

#include "events/entity_event_handler.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"

#include <vector>

namespace kindling {

class Collider;

/// A trigger that hurts every entity standing in it while Active: a random amount per second within
/// m_DamagePerSecond, times the length of the physics step. An entity is hurt once per step however many of its
/// colliders are inside, so the damage per second does not depend on the frame rate or on the entity's shape.
///
/// Lifecycle: OnTriggerStay (after each physics step) hurts; Active is switched by its owner (a smelting station).
class DamageArea : public Component {
public:
    Vector2 m_DamagePerSecond{3.0f, 5.0f};

    bool Active() const { return m_Run.active; }
    void SetActive(bool active) { m_Run.active = active; }

    void OnTriggerStay(Collider& other) override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_DamagePerSecond", &DamageArea::m_DamagePerSecond);
    }

private:
    struct RunState {
        bool active = false;
        /// The step whose hurt entities are listed.
        float step = -1.0f;
        std::vector<Ref<EntityEventHandler>> hurt;
    } m_Run;
};

} // namespace kindling
