#pragma once

#include <cmath>
#include <memory>
#include <type_traits>

namespace kindling {

template <typename T>
class Ref;

/// How a Value compares what it holds.
///
/// Numbers, enumerations and vectors compare exactly (a float NaN equals a NaN); object types are held as handles
/// (`std::shared_ptr` for plain records, `Ref<T>` for scene components) and compare by identity. A handle type is
/// "nullable": a null value never counts as equal, and replacing a null always counts as a change.
template <typename T>
struct ValueEquality {
    static constexpr bool kNullable = false;
    static bool IsNull(const T&) { return false; }
    static bool Equal(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            return a == b;
        }
    }
};

template <typename T>
struct ValueEquality<std::shared_ptr<T>> {
    static constexpr bool kNullable = true;
    static bool IsNull(const std::shared_ptr<T>& v) { return v == nullptr; }
    static bool Equal(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return a == b; }
};

template <typename T>
struct ValueEquality<Ref<T>> {
    static constexpr bool kNullable = true;
    static bool IsNull(const Ref<T>& v) { return !v; }
    static bool Equal(const Ref<T>& a, const Ref<T>& b) { return a == b; }
};

template <typename T>
struct ValueEquality<T*> {
    static constexpr bool kNullable = true;
    static bool IsNull(T* v) { return v == nullptr; }
    static bool Equal(T* a, T* b) { return a == b; }
};

} // namespace kindling
