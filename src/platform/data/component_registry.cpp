/*
 * Holds the registered component types and finds them by data name or by C++ type. Entries come in
 * through the private Add, which fills a list that owns them and an index by type that only points
 * at them. The text description walks the list, while describing one component starts from the
 * type index.
 */
#include "platform/data/component_registry.h"

namespace kindling {

ComponentRegistry::ComponentRegistry(Engine&) {
    RegisterPlatformComponents(*this);
}

ComponentRegistry::~ComponentRegistry() = default;

void ComponentRegistry::Add(RegisteredComponent entry) {
    if (const RegisteredComponent* existing = Find(entry.name)) {
        Log::Error("ComponentRegistry: the name \"" + entry.name + "\" is taken by " + existing->type->name);
        return;
    }
    if (m_ByType.count(entry.type->type)) {
        Log::Error("ComponentRegistry: " + entry.type->name + " is registered twice");
        return;
    }
    // Each entry has its own heap allocation, so the pointers in m_ByType and those handed out by
    // Find stay valid when m_Types grows.
    auto owned = std::make_unique<RegisteredComponent>(std::move(entry));
    // The raw pointer has to be taken before the move below empties owned.
    m_ByType.emplace(owned->type->type, owned.get());
    m_Types.push_back(std::move(owned));
}

const RegisteredComponent* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& type : m_Types) {
        if (type->name == name) {
            return type.get();
        }
    }
    return nullptr;
}

const RegisteredComponent* ComponentRegistry::Find(std::type_index type) const {
    const auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

std::string ComponentRegistry::DescribeTypes() const {
    std::string text;
    for (const auto& type : m_Types) {
        const std::string fields = DescribeFieldList(*type->fields);
        text += type->name + ":" + (fields.empty() ? "" : " ") + fields + "\n";
    }
    // The types used by all the field lists are gathered into one catalogue first, so that they
    // are described after the components.
    FieldTypeCatalogue used;
    for (const auto& type : m_Types) {
        type->fields->CollectTypes(used);
    }
    if (!used.records.empty()) {
        text += "records:\n";
        for (const auto& [name, fields] : used.records) {
            text += "  " + name + ": " + fields + "\n";
        }
    }
    if (!used.enumerations.empty()) {
        text += "enumerations:\n";
        for (const auto& [name, values] : used.enumerations) {
            text += "  " + name + ": " + values + "\n";
        }
    }
    return text;
}

nlohmann::ordered_json ComponentRegistry::Describe(const Component& component) const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    const RegisteredComponent* type = Find(component.componentType().type);
    // A registered type shows its data name, which can differ from the type's own name used as the
    // fallback.
    out["type"] = type ? type->name : component.componentType().name;
    out["enabled"] = component.enabled();
    if (type) {
        out["fields"] = type->fields->Write(component);
    }
    return out;
}

} // namespace kindling
