#pragma once

#include "rules/entity_type.h"

namespace kindling {

struct EntityTypeToValue {
    /// Fraction of damage a creature of the class absorbs: God absorbs everything, a class outside the
    /// enumeration nothing.
    static float GetResistance(EntityType entityType);
};

} // namespace kindling
