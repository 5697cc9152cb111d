/*
 * Turns a creature's strength class into its resistance, asking the balance getters on each call
 * except for God, whose value is fixed here.
 */
#include "rules/entity_type_to_value.h"

#include "rules/balance_manager.h"

namespace kindling {

float EntityTypeToValue::GetResistance(EntityType entityType) {
    switch (entityType) {
    case EntityType::Weak:
        return BalanceManager::Creature::CreatureWeakResistance();
    case EntityType::Normal:
        return BalanceManager::Creature::CreatureNormalResistance();
    case EntityType::Strong:
        return BalanceManager::Creature::CreatureStrongResistance();
    case EntityType::God:
        return 1.0f;
    }
    // Reached only when an integer outside the enumeration was cast to EntityType.
    return 0.0f;
}

} // namespace kindling
