#pragma once

#include "platform/math/vector3.h"

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace kindling {

/// A save key with the one type its value has. The store's calls that take one accept only a value (or default) of
/// exactly that type, so a key written as one type and read as another (an int default on a float key, which would
/// always come back as the default) does not compile. Text keys also take string literals.
template <typename T>
struct SaveKey {
    using Type = T;
    std::string_view name;
    constexpr explicit SaveKey(std::string_view keyName) : name(keyName) {}
};

/// Whether a U may be stored under, or be the default of, a key of type T.
template <typename T, typename U>
concept SaveValueOf = std::same_as<std::remove_cvref_t<U>, T> ||
    (std::same_as<T, std::string>&& std::convertible_to<const U&, std::string_view>);

/// Orders positions exactly (x, then y, then z), for the sets and maps keyed by a position that the save keeps.
struct ExactPositionOrder {
    constexpr bool operator()(const Vector3& a, const Vector3& b) const {
        if (a.x != b.x) {
            return a.x < b.x;
        }
        if (a.y != b.y) {
            return a.y < b.y;
        }
        return a.z < b.z;
    }
};

} // namespace kindling
