#pragma once

#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kindling {

template <typename T>
concept DescribedComponent = requires(ComponentFields<T>& fields) {
    T::DescribeFields(fields);
};

/// The designer fields of T as data reads them, built once from T::DescribeFields (none when T states none).
template <typename T>
const FieldTable<Component>& DesignerFieldsOf() {
    static const ComponentFields<T> table = [] {
        ComponentFields<T> fields;
        if constexpr (DescribedComponent<T>) {
            T::DescribeFields(fields);
        }
        return fields;
    }();
    return table;
}

/// A component type that designer data can name.
struct RegisteredComponent {
    /// The name data gives it ("MineableObject").
    std::string name;
    const ComponentType* type = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;
    const FieldTable<Component>* fields = nullptr;
};

/// The component types designer data can name, with their designer fields. It builds components from data (see
/// ObjectBuilder) and describes them for diagnostics. Registering a type also makes its designer fields the ones
/// Instantiate copies (see ComponentType::fields). Registering a type is one line in a registration list
/// (RegisterPlatformComponents, or the game's):
///     registry.Register<BoxCollider>();
/// with the fields stated beside the type:
///     static void DescribeFields(ComponentFields<BoxCollider>& f) { f.Field("m_Center", &BoxCollider::m_Center); }
class ComponentRegistry : public EngineSystem {
public:
    explicit ComponentRegistry(Engine& engine);
    ~ComponentRegistry() override;

    /// Registers T under its type name (or `name`) with the fields T::DescribeFields states, if any.
    template <typename T>
    void Register(std::string name = ReadableTypeName(typeid(T))) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "a registered component is a default-constructible Component");
        const ComponentType& type = ComponentTypeOf<T>();
        const FieldTable<Component>& fields = DesignerFieldsOf<T>();
        if (!type.fields && fields.copies().size() > 0) {
            type.fields = &fields.copies();
        }
        RegisteredComponent entry;
        entry.name = std::move(name);
        entry.type = &type;
        entry.create = type.create;
        entry.fields = &fields;
        Add(std::move(entry));
    }

    const RegisteredComponent* Find(std::string_view name) const;
    const RegisteredComponent* Find(std::type_index type) const;
    /// Every registered type, in registration order.
    const std::vector<std::unique_ptr<RegisteredComponent>>& types() const { return m_Types; }

    /// One line per type: "Name: m_A (number), m_B (list of Vector3)".
    std::string DescribeTypes() const;
    /// A component's designer fields and their values; unregistered types show only their type.
    nlohmann::ordered_json Describe(const Component& component) const;

private:
    void Add(RegisteredComponent entry);

    std::vector<std::unique_ptr<RegisteredComponent>> m_Types;
    std::unordered_map<std::type_index, RegisteredComponent*> m_ByType;
};

/// Registers the engine's own component types; called by every new registry.
void RegisterPlatformComponents(ComponentRegistry& registry);

} // namespace kindling
