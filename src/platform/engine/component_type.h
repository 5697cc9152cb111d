#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

namespace kindling {

class Component;

/// The lifecycle phases a component type takes part in, found at compile time from what it overrides.
enum Phase : uint32_t {
    kPhaseUpdate = 1u << 0,
    kPhaseLateUpdate = 1u << 1,
    kPhaseFixedUpdate = 1u << 2,
};

/// What the engine knows of a component type: its name, its phases and how to copy it.
struct ComponentType {
    std::type_index type;
    std::string name;
    uint32_t phases = 0;
    /// Copies a component of this type for Instantiate; null when the type cannot be copied.
    std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
};

/// The readable name of a C++ type, without namespaces ("PlayerVitals").
std::string ReadableTypeName(const std::type_info& type);

template <typename T>
uint32_t PhasesOf();

/// The type record of T, made once.
template <typename T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType type{typeid(T), ReadableTypeName(typeid(T)), PhasesOf<T>(),
                                    []() -> std::unique_ptr<Component> (*)(const Component&) {
                                        if constexpr (std::is_copy_constructible_v<T>) {
                                            return [](const Component& source) -> std::unique_ptr<Component> {
                                                return std::make_unique<T>(static_cast<const T&>(source));
                                            };
                                        } else {
                                            return nullptr;
                                        }
                                    }()};
    return type;
}

} // namespace kindling
