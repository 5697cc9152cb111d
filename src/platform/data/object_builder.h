#pragma once

#include "platform/data/data_errors.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kindling {

class AssetCatalog;
class Component;
class ComponentRegistry;
class Engine;
class GameObject;
class ObjectScope;
class TemplateLibrary;
class Transform;
struct ObjectTemplate;
struct RegisteredComponent;

/// Builds objects from designer data. An object in a scene or template is
///     {"name": "Camp", "tag": "Untagged", "layer": "Default" or 0, "active": true,
///      "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w], "scale": [x, y, z],
///      "persistent": false (scene roots only: kept across scene loads),
///      "components": [{"type": "<registered type>", "enabled": true, "fields": {"m_Field": value, ...}}],
///      "children": [<object>, ...]}
/// or an instance of a template, with the same keys but "template" in place of "components", and
///      "overrides": [{"path": "<object inside the instance>", "component": "<type>", "fields": {...}}].
/// Positions, rotations and scales are local. Fields that refer to objects give a path of names (see ObjectScope):
/// a template's own fields resolve inside the template; a scene's fields, overrides included, inside the scene.
/// Every problem is an error naming the file and place; building goes on past it so that one pass finds them all.
class ObjectBuilder {
public:
    ObjectBuilder(Engine& engine, DataErrors& errors);

    /// The template's tree under `parent`, its root named as the template; null when its root cannot be built.
    GameObject* BuildTemplate(const ObjectTemplate& entry, Transform* parent);
    /// A scene's list of objects, the roots in file order.
    std::vector<GameObject*> BuildScene(const nlohmann::json& objects, const DataPlace& place);

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* fields;
        DataPlace place;
        const RegisteredComponent* type;
    };
    struct PendingOverrides {
        GameObject* instance;
        const nlohmann::json* overrides;
        DataPlace place;
    };
    struct FileBuild {
        std::vector<PendingFields> fields;
        std::vector<PendingOverrides> overrides;
    };

    GameObject* BuildEntry(const nlohmann::json& entry, const DataPlace& place, Transform* parent, FileBuild& file,
                           bool sceneRoot, int depth);
    GameObject* BuildTemplateAt(const ObjectTemplate& entry, Transform* parent, int depth);
    void ApplyObjectKeys(GameObject& object, const nlohmann::json& entry, const DataPlace& place, bool sceneRoot);
    void AddComponents(GameObject& object, const nlohmann::json& list, const DataPlace& place, FileBuild& file);
    void Finish(FileBuild& file, const ObjectScope& scope);

    Engine& m_Engine;
    DataErrors& m_Errors;
    ComponentRegistry& m_Registry;
    TemplateLibrary& m_Templates;
    AssetCatalog& m_Assets;
    std::vector<const ObjectTemplate*> m_Building;
};

} // namespace kindling
