#pragma once

#include "rules/mineable_type.h"

#include <optional>
#include <string>
#include <vector>

namespace kindling {

struct MineableTypeToValue {
    /// Resource units in a whole mineable of the kind; 100 for a kind outside the enumeration.
    static int GetYields(MineableType mineableType);
    /// The item names the kind gives (a new list each call); none for a kind outside the enumeration.
    static std::optional<std::vector<std::string>> GetResourceName(MineableType mineableType);
};

} // namespace kindling
