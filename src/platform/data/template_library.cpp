/*
 * Turns parsed JSON into stored object templates and builds live objects from them on request.
 * Load reads the folder and passes each parsed document to AddDocument, which keeps the entries
 * that have an unused name and reports the others. CheckAll and Instantiate both hand a stored
 * entry to an ObjectBuilder inside a construction scope; the first destroys the result, the second
 * names and places it. Templates forwards the same request to the library of the current engine.
 */
#include "platform/data/template_library.h"

#include "platform/data/data_folder.h"
#include "platform/data/object_builder.h"
#include "platform/engine/engine.h"

namespace kindling {

void TemplateLibrary::Load(const DataFolder& folder, DataErrors& errors) {
    for (const std::string& file : folder.List(kFolder, ".json")) {
        // A file that gives no document is skipped, and the loop goes on with the next one.
        if (const auto document = folder.ReadJson(file, errors)) {
            AddDocument(*document, DataFolder::DisplayName(file), errors);
        }
    }
}

void TemplateLibrary::AddDocument(const nlohmann::json& document, const std::string& file, DataErrors& errors) {
    const DataPlace place(file);
    if (!document.is_object() || !document.contains("templates")) {
        errors.Add(place, "expected an object with a list \"templates\"");
        return;
    }
    // An unknown key is reported but does not stop the file: its "templates" list is still read
    // below.
    for (const auto& [key, value] : document.items()) {
        if (key != "templates") {
            errors.Add(place.Field(key), "unknown key \"" + key + "\"");
        }
    }
    const auto& list = document["templates"];
    if (!list.is_array()) {
        errors.Add(place.Field("templates"), "expected a list of templates");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const DataPlace at = place.Field("templates").Index(i);
        const auto& entry = list[i];
        // The order of these tests matters: reading a missing key of a const json value is
        // undefined, so contains must pass before the name is read. A bad entry is skipped alone;
        // the ones after it still load.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            errors.Add(at, "a template needs a \"name\"");
            continue;
        }
        const std::string name = entry["name"].get<std::string>();
        // m_ByName spans every document added so far, so a clash with an earlier file is found
        // too. The first template keeps the name and the later one is dropped.
        if (const ObjectTemplate* existing = Find(name)) {
            errors.Add(at.Field("name"), "duplicate template \"" + name + "\" (first in " + existing->place.file() +
                                             ": " + existing->place.path() + ")");
            continue;
        }
        // Each template has its own heap allocation, so the pointers in m_ByName, and those Find
        // returned, stay valid when m_Templates grows.
        auto stored = std::make_unique<ObjectTemplate>(ObjectTemplate{name, entry, at});
        // Must come before the push_back, since the move leaves stored null.
        m_ByName.emplace(name, stored.get());
        m_Templates.push_back(std::move(stored));
    }
}

void TemplateLibrary::CheckAll(DataErrors& errors) {
    Engine::ConstructionScope scope(m_Engine);
    for (const auto& entry : m_Templates) {
        ObjectBuilder builder(m_Engine, errors);
        if (GameObject* built = builder.BuildTemplate(*entry, nullptr)) {
            // Destroyed before the construction scope ends, so no Awake ever runs on the trial copy.
            m_Engine.Destroy(*built);
        }
    }
}

const ObjectTemplate* TemplateLibrary::Find(std::string_view name) const {
    const auto it = m_ByName.find(std::string(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

GameObject* TemplateLibrary::Instantiate(std::string_view name, Vector3 position, Quaternion rotation,
                                         Transform* parent) {
    const ObjectTemplate* entry = Find(name);
    if (!entry) {
        Log::Error("Instantiate: there is no template \"" + std::string(name) + "\"");
        return nullptr;
    }
    // Stays open until the function returns, so the name and position set below are in place
    // before Awake runs on the copy.
    Engine::ConstructionScope scope(m_Engine);
    DataErrors errors;
    ObjectBuilder builder(m_Engine, errors);
    GameObject* built = builder.BuildTemplate(*entry, parent);
    if (!built) {
        return nullptr;
    }
    // A template "Crate" gives an object named "Crate(Clone)".
    built->SetName(entry->name + "(Clone)");
    built->transform().SetPositionAndRotation(position, rotation);
    return built;
}

GameObject* Templates::Instantiate(const TemplateRef& ref, Vector3 position, Quaternion rotation, Transform* parent) {
    return Instantiate(ref.name, position, rotation, parent);
}

GameObject* Templates::Instantiate(std::string_view name, Vector3 position, Quaternion rotation, Transform* parent) {
    return Engine::Current().System<TemplateLibrary>().Instantiate(name, position, rotation, parent);
}

} // namespace kindling
