#pragma once

#include <optional>
#include <string>

namespace kindling {

/// What consuming one unit of an item does, as its "Thirst Change", "Hunger Change", "Health Change" and
/// "Consume Sound" properties say. The item panel fills it from the item; a missing property is an empty field.
struct ConsumableEffects {
    /// A random whole number in [m_Min, m_Max): the maximum excluded, m_Min when the two are equal.
    struct RandomInt {
        int m_Min = 0;
        int m_Max = 0;
    };

    std::optional<RandomInt> thirstChange;
    std::optional<RandomInt> hungerChange;
    std::optional<RandomInt> healthChange;
    /// The clip to play; empty when the item has none.
    std::string consumeSound;
};

} // namespace kindling
