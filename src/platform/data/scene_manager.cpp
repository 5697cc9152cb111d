/*
 * Keeps the scenes described by designer data and switches between them on request. Load fills the
 * list at the start, CheckAll can then build each scene once for its errors alone, and
 * LoadSceneAsync merely queues a request. The switch itself happens in LoadPending, which replaces
 * the old scene's objects, bakes navigation where the scene has it and marks the caller's
 * operation as done.
 */
#include "platform/data/scene_manager.h"

#include "platform/data/data_folder.h"
#include "platform/data/object_builder.h"
#include "platform/engine/engine.h"
#include "platform/navigation/scene_nav_mesh.h"

namespace kindling {

SceneManager::SceneManager(Engine& engine) : m_Engine(engine) {}

void SceneManager::Load(const DataFolder& folder, DataErrors& errors) {
    for (const std::string& file : folder.List(kFolder, ".json")) {
        if (const auto document = folder.ReadJson(file, errors)) {
            AddDocument(*document, DataFolder::DisplayName(file), errors);
        }
    }
}

// A document without a usable name, with a name already taken or with objects that are no list
// adds no scene. Unknown keys and navigation problems are reported, but the scene is kept.
void SceneManager::AddDocument(const nlohmann::json& document, const std::string& file, DataErrors& errors) {
    const DataPlace place(file);
    if (!document.is_object()) {
        errors.Add(place, "expected an object with a \"name\" and a list \"objects\"");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "name" && key != "objects" && key != "navigation") {
            errors.Add(place.Field(key), "unknown key \"" + key + "\"");
        }
    }
    const auto name = document.find("name");
    if (name == document.end() || !name->is_string() || name->get<std::string>().empty()) {
        errors.Add(place, "a scene needs a \"name\"");
        return;
    }
    if (const SceneData* existing = Find(name->get<std::string>())) {
        errors.Add(place.Field("name"),
                   "duplicate scene \"" + existing->name + "\" (first in " + existing->place.file() + ")");
        return;
    }
    const auto objects = document.find("objects");
    auto scene = std::make_unique<SceneData>();
    scene->name = name->get<std::string>();
    // The scene owns a copy of its objects, since the parsed document is gone after loading while
    // each build reads the JSON again. A scene without "objects" gets an empty list.
    scene->objects =
        std::make_shared<const nlohmann::json>(objects == document.end() ? nlohmann::json::array() : *objects);
    scene->place = place.Field("objects");
    if (!scene->objects->is_array()) {
        errors.Add(scene->place, "expected a list of objects");
        return;
    }
    if (const auto navigation = document.find("navigation"); navigation != document.end()) {
        const DataPlace at = place.Field("navigation");
        scene->hasNavigation = true;
        scene->navigation.Read(*navigation, place.file() + ": navigation",
                               [&](const std::string& key, const std::string& problem) {
                                   // An empty key means the problem concerns the navigation value
                                   // as a whole.
                                   errors.Add(key.empty() ? at : at.Field(key), problem);
                               });
    }
    m_Scenes.push_back(std::move(scene));
}

// Run it after the templates and component types are in place, because it uses the same
// ObjectBuilder as a real load. A fresh builder is used for each scene.
void SceneManager::CheckAll(DataErrors& errors) {
    Engine::ConstructionScope scope(m_Engine);
    for (const auto& scene : m_Scenes) {
        ObjectBuilder builder(m_Engine, errors);
        for (GameObject* root : builder.BuildScene(*scene->objects, scene->place)) {
            // Destroyed before the construction scope ends, so no Awake ever runs on the trial build.
            m_Engine.Destroy(*root);
        }
    }
}

const SceneData* SceneManager::Find(std::string_view name) const {
    for (const auto& scene : m_Scenes) {
        if (scene->name == name) {
            return scene.get();
        }
    }
    return nullptr;
}

// True means that the scene exists and its load is queued, not that its objects are there.
bool SceneManager::LoadScene(std::string_view name) {
    return LoadSceneAsync(name) != nullptr;
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const SceneData* scene = Find(name);
    if (!scene) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: there is no scene of that name.");
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    // The raw pointer survives growth of m_Scenes, since each SceneData has its own allocation.
    m_Requests.push_back({scene, operation});
    return operation;
}

// Takes requests in the order they were made, each replacing the scene before it. One added during
// a load is handled by the same loop.
void SceneManager::LoadPending() {
    while (!m_Requests.empty()) {
        // Copied before the erase, which would otherwise destroy the request while it is in use.
        const Request request = m_Requests.front();
        m_Requests.erase(m_Requests.begin());
        m_Engine.UnloadSceneObjects();
        // The old objects are freed before the first new one is built, so the two scenes do not
        // overlap.
        m_Engine.FreeDestroyedObjects();
        m_Roots.clear();
        DataErrors errors;
        {
            // The inner block closes the construction scope before navigation is baked.
            Engine::ConstructionScope scope(m_Engine);
            ObjectBuilder builder(m_Engine, errors);
            for (GameObject* root : builder.BuildScene(*request.scene->objects, request.scene->place)) {
                m_Roots.emplace_back(root);
            }
        }
        m_Active = request.scene->name;
        if (request.scene->hasNavigation) {
            // Every collider of the new scene is in the physics world now, and nothing has started yet.
            SceneNavMesh::Bake(m_Engine, request.scene->navigation, m_Active);
        }
        // Set last, so whoever polls the shared operation sees it done only after the objects and
        // navigation are ready.
        request.operation->progress = 1.0f;
        request.operation->isDone = true;
    }
}

} // namespace kindling
