#pragma once

#include "platform/engine/field_copy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

namespace kindling {

class Component;

/// The per-frame and per-step calls the engine runs over lists of the components that override them.
enum class UpdatePhase : uint8_t { Update, LateUpdate, FixedUpdate };
inline constexpr size_t kUpdatePhaseCount = 3;

/// Which update phases a component type takes part in, by UpdatePhase; found at compile time from what it
/// overrides (PhasesOf).
using UpdatePhases = std::array<bool, kUpdatePhaseCount>;

/// What the engine knows of a component type: its name, its phases and how to copy it.
struct ComponentType {
    std::type_index type;
    std::string name;
    UpdatePhases phases{};
    /// A new component of this type with its defaults; null when the type has no default constructor (it cannot
    /// be copied).
    std::unique_ptr<Component> (*create)() = nullptr;
    /// The designer fields a copy takes from its original, from the type's DescribeFields: known from the start
    /// when DescribeFields is a template, else once the type is registered (the component registry, which every
    /// engine builds, registers the engine's own types). Null for a type without designer fields.
    mutable const FieldCopyTable<Component>* fields = nullptr;
};

/// The component type T states its designer fields with a template DescribeFields, usable by any field list.
template <typename T>
concept CopyDescribedComponent = requires(FieldCopyList<Component, T>& fields) {
    T::DescribeFields(fields);
};

/// The readable name of a C++ type, without namespaces ("PlayerVitals").
std::string ReadableTypeName(const std::type_info& type);

template <typename T>
UpdatePhases PhasesOf();

/// The copy table of a component type whose DescribeFields is a template; null for the others.
template <typename T>
const FieldCopyTable<Component>* CopyTableOf() {
    if constexpr (CopyDescribedComponent<T>) {
        static const FieldCopyList<Component, T> table = [] {
            FieldCopyList<Component, T> fields;
            T::DescribeFields(fields);
            return fields;
        }();
        return &table;
    } else {
        return nullptr;
    }
}

/// The type record of T, made once.
template <typename T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type{typeid(T), ReadableTypeName(typeid(T)), PhasesOf<T>(),
                                    []() -> std::unique_ptr<Component> (*)() {
                                        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                                            return []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
                                        } else {
                                            return nullptr;
                                        }
                                    }(),
                                    CopyTableOf<T>()};
    return type;
}

} // namespace kindling
