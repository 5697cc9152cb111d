#pragma once

#include <concepts>
#include <span>
#include <type_traits>

namespace kindling {

/// One name of an enumeration. An enumeration gets names in designer data by a function found by argument lookup
/// beside it:
///     std::span<const EnumName> EnumNamesOf(InputType);
/// Without one, data gives its values as numbers only.
struct EnumName {
    const char* name;
    int value;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNamesOf(e) } -> std::convertible_to<std::span<const EnumName>>;
};

} // namespace kindling
