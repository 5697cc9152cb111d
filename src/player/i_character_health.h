#pragma once

#include "events/callback.h"

namespace kindling {

/// The health component of the character package that non-player characters carry, as the vitals see it: the
/// package reports the integer damage it deals the character, and takes the health the vitals decide. Found on the
/// vitals' own object; the package's component (or an adapter beside it) implements this.
class ICharacterHealth {
public:
    virtual ~ICharacterHealth() = default;
    /// Adds a listener of the damage the package deals the character, an integer amount.
    virtual void AddDamageReceivedListener(Callback<void(int)> listener) = 0;
    /// The package's change-health operation: its health becomes `health`.
    virtual void ChangeHealth(int health) = 0;
};

} // namespace kindling
