/*
 * Turns designer JSON into live game objects in two phases. The first walks the entries, creating
 * objects, attaching components and setting names, layers and transforms, while component fields
 * and template overrides are only queued in a FileBuild. Finish then reads the queue, when every
 * object a path could name exists. Each template instance runs both phases for itself before the
 * file that uses it goes on, so the user's changes land on top of the template's values. Problems
 * go to the shared DataErrors, and the walk carries on with the next entry.
 */
#include "platform/data/object_builder.h"

#include "platform/data/asset_catalog.h"
#include "platform/data/component_registry.h"
#include "platform/data/object_scope.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"

#include <algorithm>
#include <array>

namespace kindling {

namespace {

using json = nlohmann::json;

// Bounds the recursion through children and template instances together: depths 0 to 63 are built
// and depth 64 is refused.
constexpr int kMaxDepth = 64;

// The key "template" is absent because its presence is what selects the instance list below.
constexpr std::array kObjectKeys = {"name",     "tag",   "layer",      "active",     "position",
                                    "rotation", "scale", "persistent", "components", "children"};
constexpr std::array kInstanceKeys = {"template", "name",  "tag",        "layer",     "active",  "position",
                                      "rotation", "scale", "persistent", "overrides", "children"};

// The array size is deduced so that one function serves both lists; == compares the text, not the
// pointers.
template <size_t N>
bool Allowed(const std::array<const char*, N>& keys, const std::string& key) {
    return std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; });
}

} // namespace

// The three systems are fetched once and kept by reference, so a builder must not outlive the
// engine or the error list it was given.
ObjectBuilder::ObjectBuilder(Engine& engine, DataErrors& errors)
    : m_Engine(engine), m_Errors(errors), m_Registry(engine.System<ComponentRegistry>()),
      m_Templates(engine.System<TemplateLibrary>()), m_Assets(engine.System<AssetCatalog>()) {}

GameObject* ObjectBuilder::BuildTemplate(const ObjectTemplate& entry, Transform* parent) {
    return BuildTemplateAt(entry, parent, 0);
}

// Gives the template a FileBuild of its own, so references in its fields resolve below its own
// root, whichever file places it. m_Building is the stack of templates now under construction.
GameObject* ObjectBuilder::BuildTemplateAt(const ObjectTemplate& entry, Transform* parent, int depth) {
    // Entries are compared by address. Only a template that is still being built counts as a loop;
    // using the same one twice side by side is fine, because the first use has been popped by
    // then.
    if (const auto first = std::find(m_Building.begin(), m_Building.end(), &entry); first != m_Building.end()) {
        // The same loop is met from each of its templates' own trial builds: name it from its first template by
        // name, so every meeting gives the same line and it is reported once.
        const std::vector<const ObjectTemplate*> loop(first, m_Building.end());
        // If C, A and B are on the stack and B contains C, the loop is C, A, B and start is 1. The
        // chain then reads A -> B -> C -> A, as i runs one past the last element to repeat the
        // first name.
        const size_t start = static_cast<size_t>(
            std::min_element(loop.begin(), loop.end(), [](const auto* a, const auto* b) { return a->name < b->name; }) -
            loop.begin());
        const ObjectTemplate& head = *loop[start];
        std::string chain;
        for (size_t i = 0; i <= loop.size(); ++i) {
            chain += (i == 0 ? "\"" : " -> \"") + loop[(start + i) % loop.size()]->name + "\"";
        }
        m_Errors.Add(head.place, loop.size() == 1 ? "template \"" + head.name + "\" contains itself"
                                                  : "template \"" + head.name + "\" contains itself (" + chain + ")");
        return nullptr;
    }
    m_Building.push_back(&entry);
    FileBuild file;
    GameObject* root = BuildEntry(entry.root, entry.place, parent, file, false, depth);
    if (root) {
        Finish(file, ObjectScope::ForTemplate(*root));
    }
    // Reached for a failed root as well. An entry left on the stack would make the next use of
    // this template look like a loop.
    m_Building.pop_back();
    return root;
}

// All roots share one FileBuild, so a field of the first object may refer to the last one. An
// entry that cannot be built is left out of the result, so positions in it need not match
// positions in the file.
std::vector<GameObject*> ObjectBuilder::BuildScene(const json& objects, const DataPlace& place) {
    std::vector<GameObject*> roots;
    if (!objects.is_array()) {
        m_Errors.Add(place, "expected a list of objects");
        return roots;
    }
    FileBuild file;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (GameObject* root = BuildEntry(objects[i], place.Index(i), nullptr, file, true, 0)) {
            roots.push_back(root);
        }
    }
    Finish(file, ObjectScope::ForScene(roots));
    return roots;
}

// Builds one entry and everything below it. Null means that no object was made for this entry;
// wrong keys or failed children are reported but still leave a usable object.
GameObject* ObjectBuilder::BuildEntry(const json& entry, const DataPlace& place, Transform* parent, FileBuild& file,
                                      bool sceneRoot, int depth) {
    if (!entry.is_object()) {
        m_Errors.Add(place, "expected an object, not " + DescribeJsonValue(entry));
        return nullptr;
    }
    if (depth >= kMaxDepth) {
        m_Errors.Add(place, "objects are nested too deeply");
        return nullptr;
    }
    // The mere presence of the key decides the kind of entry, so a "template" with a bad value is
    // an error and not a plain object.
    const bool instance = entry.contains("template");
    for (const auto& [key, value] : entry.items()) {
        if (instance ? !Allowed(kInstanceKeys, key) : !Allowed(kObjectKeys, key)) {
            m_Errors.Add(place.Field(key), "unknown key \"" + key + "\"" +
                                               (instance && key == "components"
                                                    ? " (a template instance changes components by \"overrides\")"
                                                    : ""));
        }
    }

    GameObject* object = nullptr;
    if (instance) {
        const json& name = entry["template"];
        const ObjectTemplate* used = name.is_string() ? m_Templates.Find(name.get<std::string>()) : nullptr;
        if (!name.is_string()) {
            m_Errors.Add(place.Field("template"), "expected a template name, not " + DescribeJsonValue(name));
            return nullptr;
        }
        if (!used) {
            m_Errors.Add(place.Field("template"), "unknown template \"" + name.get<std::string>() + "\"");
            return nullptr;
        }
        // The instance comes back with its own fields and inner overrides already applied. The
        // keys read below therefore replace the template's values, and this file's overrides run
        // after them.
        object = BuildTemplateAt(*used, parent, depth + 1);
        if (!object) {
            return nullptr;
        }
        if (entry.contains("overrides")) {
            // Overrides wait for Finish because their values may refer to objects of this file
            // that are not built yet. The queue points into the JSON, so the document must stay in
            // place until then.
            file.overrides.push_back({object, &entry["overrides"], place.Field("overrides")});
        }
    } else {
        object = &m_Engine.CreateGameObject("GameObject");
        if (parent) {
            object->transform().SetParent(parent, false);
        }
        if (entry.contains("components")) {
            AddComponents(*object, entry["components"], place.Field("components"), file);
        }
    }
    // Names have to be set before Finish, since paths are resolved by the names objects have at
    // that time.
    ApplyObjectKeys(*object, entry, place, sceneRoot);

    if (entry.contains("children")) {
        const json& children = entry["children"];
        if (!children.is_array()) {
            m_Errors.Add(place.Field("children"), "expected a list of objects");
        } else {
            for (size_t i = 0; i < children.size(); ++i) {
                // Under an instance these children join the ones the template made. They are
                // queued in this file's FileBuild, so their references resolve in this file's
                // scope and not in the template's.
                BuildEntry(children[i], place.Field("children").Index(i), &object->transform(), file, false, depth + 1);
            }
        }
    }
    return object;
}

// Touches only what the entry mentions, so an instance keeps the template's value for every key
// left out. The values are local to the parent.
void ObjectBuilder::ApplyObjectKeys(GameObject& object, const json& entry, const DataPlace& place, bool sceneRoot) {
    // This context has no scope or asset catalog, as these keys hold plain values and are read
    // before the object tree is complete.
    FieldReadContext context{m_Errors};
    if (entry.contains("name")) {
        std::string name = object.name();
        ReadFieldValue(entry["name"], name, context, place.Field("name"));
        object.SetName(std::move(name));
    }
    if (entry.contains("tag")) {
        std::string tag = object.tag();
        ReadFieldValue(entry["tag"], tag, context, place.Field("tag"));
        object.SetTag(std::move(tag));
    }
    if (entry.contains("layer")) {
        const json& layer = entry["layer"];
        // -1 stands for every kind of bad layer, so one check below reports them all; 0 is a valid
        // layer.
        int index = -1;
        if (layer.is_string()) {
            index = m_Engine.layers().NameToLayer(layer.get<std::string>());
        } else if (layer.is_number_integer()) {
            // The range is tested in 64 bits, because 4294967296 cast to int first would typically
            // turn into layer 0.
            index = layer.get<int64_t>() >= 0 && layer.get<int64_t>() < LayerTable::kCount
                        ? static_cast<int>(layer.get<int64_t>())
                        : -1;
        }
        if (index < 0) {
            m_Errors.Add(place.Field("layer"), "unknown layer " + DescribeJsonValue(layer));
        } else {
            object.SetLayer(index);
        }
    }
    Transform& transform = object.transform();
    if (entry.contains("position")) {
        Vector3 position = transform.localPosition();
        ReadFieldValue(entry["position"], position, context, place.Field("position"));
        transform.SetLocalPosition(position);
    }
    if (entry.contains("rotation")) {
        Quaternion rotation = transform.localRotation();
        ReadFieldValue(entry["rotation"], rotation, context, place.Field("rotation"));
        transform.SetLocalRotation(rotation);
    }
    if (entry.contains("scale")) {
        Vector3 scale = transform.localScale();
        ReadFieldValue(entry["scale"], scale, context, place.Field("scale"));
        transform.SetLocalScale(scale);
    }
    if (entry.contains("persistent")) {
        bool persistent = false;
        ReadFieldValue(entry["persistent"], persistent, context, place.Field("persistent"));
        // BuildScene alone passes sceneRoot as true. A scene may keep an instance it places as a
        // root, but the same key on a template's own root is an error, even if that template is
        // used as a scene root.
        if (persistent && !sceneRoot) {
            m_Errors.Add(place.Field("persistent"), "only a root object of a scene can be kept across scene loads");
        } else if (persistent) {
            m_Engine.DontDestroyOnLoad(object);
        }
    }
    if (entry.contains("active")) {
        bool active = true;
        ReadFieldValue(entry["active"], active, context, place.Field("active"));
        object.SetActive(active);
    }
}

// Attaches components in list order. A bad entry is reported and skipped without holding back the
// others.
void ObjectBuilder::AddComponents(GameObject& object, const json& list, const DataPlace& place, FileBuild& file) {
    if (!list.is_array()) {
        m_Errors.Add(place, "expected a list of components");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const DataPlace at = place.Index(i);
        const json& entry = list[i];
        // The order of the tests matters: indexing a const JSON object by a key it lacks is not
        // allowed, so contains has to come first.
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            m_Errors.Add(at, "a component needs a \"type\"");
            continue;
        }
        const std::string name = entry["type"].get<std::string>();
        const RegisteredComponent* type = m_Registry.Find(name);
        if (!type) {
            m_Errors.Add(at.Field("type"), "unknown component \"" + name + "\"");
            continue;
        }
        bool enabled = true;
        for (const auto& [key, value] : entry.items()) {
            if (key == "enabled") {
                FieldReadContext context{m_Errors};
                ReadFieldValue(value, enabled, context, at.Field(key));
            } else if (key != "type" && key != "fields") {
                m_Errors.Add(at.Field(key), "unknown key \"" + key + "\"");
            }
        }
        std::unique_ptr<Component> component;
        // A constructor that throws becomes an error at this entry, and the build goes on with the
        // next component.
        try {
            component = type->create();
        } catch (const std::exception& e) {
            m_Errors.Add(at, "cannot make " + name + ": " + e.what());
            continue;
        }
        // Set before attaching, so the object receives the component with its final flag.
        component->SetEnabled(enabled);
        Component& attached = object.AddComponent(std::move(component), *type->type);
        if (entry.contains("fields")) {
            // The fields may name objects that do not exist yet, so only pointers are kept. The
            // entry is a reference into the document and not a copy, which keeps its address valid
            // after this loop.
            file.fields.push_back({&attached, &entry["fields"], at.Field("fields"), type});
        }
    }
}

// Fields are read before overrides, so an override has the last word. Two scopes are in play for
// overrides: the one passed in resolves the values, the instance's own finds the target.
void ObjectBuilder::Finish(FileBuild& file, const ObjectScope& scope) {
    FieldReadContext context{m_Errors, &scope, &m_Templates, &m_Assets};
    for (const PendingFields& pending : file.fields) {
        pending.type->fields->ReadObject(*pending.component, *pending.fields, context, pending.place,
                                         pending.type->name);
    }
    for (const PendingOverrides& pending : file.overrides) {
        if (!pending.overrides->is_array()) {
            m_Errors.Add(pending.place, "expected a list of overrides");
            continue;
        }
        // The lookup walks the tree as it stands now, so a path can also reach children this file
        // added under the instance.
        const ObjectScope inside = ObjectScope::ForTemplate(*pending.instance);
        for (size_t i = 0; i < pending.overrides->size(); ++i) {
            const DataPlace at = pending.place.Index(i);
            const json& entry = (*pending.overrides)[i];
            if (!entry.is_object() || !entry.contains("component") || !entry["component"].is_string() ||
                !entry.contains("fields")) {
                m_Errors.Add(at, "an override needs a \"component\" and its \"fields\"");
                continue;
            }
            for (const auto& [key, value] : entry.items()) {
                if (key != "path" && key != "component" && key != "fields") {
                    m_Errors.Add(at.Field(key), "unknown key \"" + key + "\"");
                }
            }
            // Without a "path" this stays empty, which names the root of the instance.
            std::string path;
            if (entry.contains("path")) {
                ReadFieldValue(entry["path"], path, context, at.Field("path"));
            }
            std::string problem;
            GameObject* target = inside.Resolve(path, problem);
            if (!target) {
                m_Errors.Add(at.Field("path"), problem + " in the instance");
                continue;
            }
            const std::string name = entry["component"].get<std::string>();
            const RegisteredComponent* type = m_Registry.Find(name);
            if (!type) {
                m_Errors.Add(at.Field("component"), "unknown component \"" + name + "\"");
                continue;
            }
            Component* component = nullptr;
            // Takes the first live component whose registered type matches exactly; with two of
            // one type on the object, the second is not reachable by an override.
            for (const auto& c : target->components()) {
                if (c->alive() && c->componentType().type == type->type->type) {
                    component = c.get();
                    break;
                }
            }
            if (!component) {
                m_Errors.Add(at.Field("component"), "\"" + target->name() + "\" has no " + name);
                continue;
            }
            // Uses the outer context, so an override in a scene can point a component inside the
            // instance at an object elsewhere in that scene.
            type->fields->ReadObject(*component, entry["fields"], context, at.Field("fields"), type->name);
        }
    }
}

} // namespace kindling
