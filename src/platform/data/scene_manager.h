#pragma once

#include "platform/data/data_errors.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"
#include "platform/navigation/nav_mesh_build_settings.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class DataFolder;
class Engine;
class GameObject;

/// The progress of a scene load started with LoadSceneAsync.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};

/// A scene as data: data/scenes/<any>.json holds {"name": "<scene>", "objects": [<object>, ...]} (objects as
/// ObjectBuilder describes them) and, for a scene with a navigation mesh, "navigation": {<settings>} (see
/// NavMeshBuildSettings; {} bakes with the defaults). Scene names are unique.
struct SceneData {
    std::string name;
    /// The "objects" list, kept as read.
    std::shared_ptr<const nlohmann::json> objects;
    DataPlace place;
    /// Whether the scene bakes a navigation mesh when it loads, and with what.
    bool hasNavigation = false;
    NavMeshBuildSettings navigation;
};

/// Loads scenes by name. A load asked for during a frame happens at the start of the next one, before any Start
/// call, so no component of the old scene is ever running while its objects go: the objects that are not kept
/// across loads are destroyed and freed (OnDisable, OnDestroy), then the new scene's objects are built (Awake and
/// OnEnable once all of them exist) and start in that frame. A scene with "navigation" settings then bakes its mesh
/// from its static colliders (SceneNavMesh), before any of its components starts.
class SceneManager : public EngineSystem {
public:
    static constexpr const char* kFolder = "scenes";

    explicit SceneManager(Engine& engine);

    void Load(const DataFolder& folder, DataErrors& errors);
    /// Adds one parsed scene file.
    void AddDocument(const nlohmann::json& document, const std::string& file, DataErrors& errors);
    /// Builds every scene once and throws the objects away, so that each error in them shows now.
    void CheckAll(DataErrors& errors);

    bool HasScene(std::string_view name) const { return Find(name) != nullptr; }
    const SceneData* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<SceneData>>& scenes() const { return m_Scenes; }

    /// Asks for the scene; false (and an error line) when there is none of that name.
    bool LoadScene(std::string_view name);
    /// As LoadScene; the operation reads done once the scene is built. Null for an unknown scene.
    std::shared_ptr<const AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Performs the loads asked for, now. The engine does this at the start of a frame; call it only where no
    /// component is running.
    void LoadPending();

    /// The name of the scene last loaded (empty before the first).
    const std::string& activeSceneName() const { return m_Active; }
    /// The root objects the last load built, in file order; destroyed ones read as none.
    const std::vector<Ref<GameObject>>& sceneRoots() const { return m_Roots; }

    void BeginFrame(Engine&) override { LoadPending(); }

private:
    struct Request {
        const SceneData* scene;
        std::shared_ptr<AsyncOperation> operation;
    };

    Engine& m_Engine;
    std::vector<std::unique_ptr<SceneData>> m_Scenes;
    std::vector<Request> m_Requests;
    std::string m_Active;
    std::vector<Ref<GameObject>> m_Roots;
};

} // namespace kindling
