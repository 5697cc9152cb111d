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

/// The designer fields of a component type T, stated by `static void DescribeFields(ComponentFields<T>&)` in T
/// (or by a function given to ComponentRegistry::Register).
template <typename T>
using ComponentFields = FieldList<Component, T>;

template <typename T>
concept DescribedComponent = requires(ComponentFields<T>& fields) {
    T::DescribeFields(fields);
};

/// A component type that designer data can name.
struct RegisteredComponent {
    /// The name data gives it ("MineableObject").
    std::string name;
    const ComponentType* type = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<FieldTable<Component>> fields;
};

/// The component types designer data can name, with their designer fields. It builds components from data (see
/// ObjectBuilder), copies them for Instantiate (a copy of a registered type is a new component with the designer
/// fields of the original, references into the copied hierarchy pointing at the copies), and describes them for
/// diagnostics. Registering a type is one line in a registration list (RegisterPlatformComponents, or the game's):
///     registry.Register<BoxCollider>();
/// with the fields stated beside the type:
///     static void DescribeFields(ComponentFields<BoxCollider>& f) { f.Field("m_Center", &BoxCollider::m_Center); }
class ComponentRegistry : public EngineSystem, public ComponentCopier {
public:
    explicit ComponentRegistry(Engine& engine);
    ~ComponentRegistry() override;

    /// Registers T under its type name (or `name`) with the fields T::DescribeFields states, if any.
    template <typename T>
    void Register(std::string name = ReadableTypeName(typeid(T))) {
        Register<T>(std::move(name), [](ComponentFields<T>& fields) {
            if constexpr (DescribedComponent<T>) {
                T::DescribeFields(fields);
            } else {
                (void)fields;
            }
        });
    }
    /// Registers T with fields stated by `describe`, for types whose fields are public.
    template <typename T>
    void Register(std::string name, const std::function<void(ComponentFields<T>&)>& describe) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "a registered component is a default-constructible Component");
        auto fields = std::make_unique<ComponentFields<T>>();
        describe(*fields);
        RegisteredComponent entry;
        entry.name = std::move(name);
        entry.type = &ComponentTypeOf<T>();
        entry.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        entry.fields = std::move(fields);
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

    std::unique_ptr<Component> Copy(const Component& original) override;
    void Remap(const std::vector<std::pair<const Object*, Object*>>& copies) override;

private:
    void Add(RegisteredComponent entry);

    Engine& m_Engine;
    std::vector<std::unique_ptr<RegisteredComponent>> m_Types;
    std::unordered_map<std::type_index, RegisteredComponent*> m_ByType;
    CopyMap m_CopyMap;
};

/// Registers the engine's own component types; called by every new registry.
void RegisterPlatformComponents(ComponentRegistry& registry);

} // namespace kindling
