#pragma once

#include <span>

namespace kindling {

struct EnumName;

namespace ET {

/// Which inventory screen is shown; Closed is none. There is no member 5.
enum class InventoryState : int { Closed = 0, Normal = 1, Loot = 2, Furnace = 3, Anvil = 4, Campfire = 6, Trade = 7 };
std::span<const EnumName> EnumNamesOf(InventoryState);

} // namespace ET
} // namespace kindling
