#pragma once

#include "items/loot_object.h"
#include "platform/physics/collider.h"

#include "events/entity_behaviour.h"
#include "platform/engine/ref.h"

namespace kindling {

/// Keeps a living creature's body closed to looting and opens it as a loot container at death.
///
/// Lifecycle: Start finds the loot object and the collider on its own object, listens to the hub's Death and
/// switches both off.
class LootOnDeath : public EntityBehaviour {
public:
    LootOnDeath() = default;

    LootObject* LootContainer() const { return m_LootContainer.get(); }
    Collider* GetCollider() const { return m_Collider.get(); }

    void Start() override;

    template <typename Fields>
    static void DescribeFields(Fields&) {}

private:
    void On_Death();

    Ref<LootObject> m_LootContainer;
    Ref<Collider> m_Collider;
};

} // namespace kindling
