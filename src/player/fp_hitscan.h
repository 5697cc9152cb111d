#pragma once

#include "player/fp_weapon_base.h"

namespace kindling {

/// A firearm that hits where the view points. Aiming one narrows the world camera's view; the shooting itself comes
/// with the firearms.
class FPHitscan : public FPWeaponBase {
public:
    template <typename Fields>
    static void DescribeFields(Fields& f) {
        FPWeaponBase::DescribeFields(f);
    }
};

} // namespace kindling
