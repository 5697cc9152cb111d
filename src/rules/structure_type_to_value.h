#pragma once

#include "rules/structure_type.h"

namespace kindling {

struct StructureTypeToValue {
    /// Fraction of damage a structure of the material absorbs; 0 for a material outside the enumeration.
    static float GetResistance(StructureType structureType);
};

} // namespace kindling
