#pragma once

#include "events/entity_event_handler.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace kindling {

/// Finds the hub once for components of an entity, and again if the cached one has been destroyed.
/// The hub is the nearest one on the component's object or its ancestors, inactive ones included (a creature
/// switched off by distance keeps its hub).
template <typename Hub>
Hub* FindHub(const Component& component, Ref<Hub>& cache) {
    if (Hub* cached = cache.get()) {
        return cached;
    }
    Hub* found = component.GetComponentInParent<Hub>(true);
    cache = found;
    return found;
}

/// Base of components that belong to an entity (a creature, a character, the player, a structure).
class EntityBehaviour : public Component {
public:
    EntityBehaviour() = default;

    /// The entity hub on this object or above it; none when there is none.
    EntityEventHandler* Entity() { return FindHub(*this, m_Entity); }

protected:
    Ref<EntityEventHandler> m_Entity;
};

} // namespace kindling
