/*
 * Maps a mineable's kind to its unit count and to its item names, both read from the balance table
 * on each call. The two switches cover the same kinds, so a new kind needs a case in each.
 */
#include "rules/mineable_type_to_value.h"

#include "rules/balance_manager.h"

namespace kindling {

int MineableTypeToValue::GetYields(MineableType mineableType) {
    using Yields = BalanceManager::Yields;
    switch (mineableType) {
    case MineableType::Tree:
        return Yields::TreeYields();
    case MineableType::Metal:
        return Yields::MetalOreYields();
    case MineableType::Sulfur:
        return Yields::SulfurOreYields();
    case MineableType::Mushroom:
        return Yields::MushroomYields();
    case MineableType::Tomato:
        return Yields::TomatoYields();
    }
    // A kind without a case still gets a non-zero amount, while GetResourceName gives it no names.
    return 100;
}

std::optional<std::vector<std::string>> MineableTypeToValue::GetResourceName(MineableType mineableType) {
    using Yields = BalanceManager::Yields;
    switch (mineableType) {
    case MineableType::Tree:
        return Yields::TreeResourceYields();
    case MineableType::Metal:
        return Yields::MetalOreResourceYields();
    case MineableType::Sulfur:
        return Yields::SulfurOreResourceYields();
    case MineableType::Mushroom:
        return Yields::MushroomResourceYields();
    case MineableType::Tomato:
        return Yields::TomatoResourceYields();
    }
    // Differs from an empty list: callers must test the optional before reading it.
    return std::nullopt;
}

} // namespace kindling
