#pragma once

#include "platform/data/data_errors.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine_system.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kindling {

class DataFolder;
class Engine;
class GameObject;
class Transform;

/// A tree of objects kept as data; its name is the name of its root object.
struct ObjectTemplate {
    std::string name;
    nlohmann::json root;
    DataPlace place;
};

/// The templates of data/templates/*.json. Each file is {"templates": [<object>, ...]}; an object is laid out as
/// in a scene (see ObjectBuilder). Template names are unique across all files.
class TemplateLibrary : public EngineSystem {
public:
    static constexpr const char* kFolder = "templates";

    explicit TemplateLibrary(Engine& engine) : m_Engine(engine) {}

    void Load(const DataFolder& folder, DataErrors& errors);
    /// Adds the templates of one parsed file.
    void AddDocument(const nlohmann::json& document, const std::string& file, DataErrors& errors);
    /// Builds every template once and throws the copies away, so that each error in them shows now.
    void CheckAll(DataErrors& errors);

    const ObjectTemplate* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<std::unique_ptr<ObjectTemplate>>& templates() const { return m_Templates; }

    /// A new copy of the template named "<template>(Clone)" at the world position and rotation; null (and an error
    /// line) when there is no such template.
    GameObject* Instantiate(std::string_view name, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const TemplateRef& ref, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr) {
        return Instantiate(ref.name, position, rotation, parent);
    }

private:
    Engine& m_Engine;
    std::vector<std::unique_ptr<ObjectTemplate>> m_Templates;
    std::unordered_map<std::string, ObjectTemplate*> m_ByName;
};

/// The static face of the current engine's templates, for game code holding a TemplateRef.
struct Templates {
    static GameObject* Instantiate(const TemplateRef& ref, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    static GameObject* Instantiate(std::string_view name, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
};

} // namespace kindling
