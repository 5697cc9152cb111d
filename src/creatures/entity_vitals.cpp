/*
 * Supplies the names and the resistance of the strength classes and switches off a creature's
 * hitbox colliders.
 */
#include "creatures/entity_vitals.h"

#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/physics/collider.h"
#include "rules/entity_type_to_value.h"

namespace kindling {

// God is 100, not 3, so a value here is not an index into the table.
std::span<const EnumName> EnumNamesOf(EntityType) {
    static constexpr EnumName kNames[] = {{"Weak", 0}, {"Normal", 1}, {"Strong", 2}, {"God", 100}};
    return kNames;
}

float EntityVitals::GetResistance() {
    return EntityTypeToValue::GetResistance(m_EntityType);
}

void EntityVitals::DisableHitbox() {
    const int hitboxLayer = LayerMask::NameToLayer("Hitbox");
    for (Collider* collider : gameObject().GetComponentsInChildren<Collider>(true)) {
        // Colliders on other layers stay as they are.
        if (collider->gameObject().layer() == hitboxLayer) {
            collider->SetEnabled(false);
        }
    }
}

} // namespace kindling
