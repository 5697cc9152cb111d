/*
 * Turns a structure's material into its resistance by asking the matching balance getter on each
 * call.
 */
#include "rules/structure_type_to_value.h"

#include "rules/balance_manager.h"

namespace kindling {

float StructureTypeToValue::GetResistance(StructureType structureType) {
    switch (structureType) {
    case StructureType::Wood:
        return BalanceManager::Building::WoodResistance();
    case StructureType::Stone:
        return BalanceManager::Building::StoneResistance();
    case StructureType::Metal:
        return BalanceManager::Building::MetalResistance();
    }
    // Only a value cast from outside the enumeration gets here.
    return 0.0f;
}

} // namespace kindling
