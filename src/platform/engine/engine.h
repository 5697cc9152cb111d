#pragma once

#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/component_index.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/engine/lifecycle.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/slot_list.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kindling {

struct EngineSettings {
    uint32_t seed = 0;
    /// The frame time Tick() uses when given none: runs with the same seed and inputs are the same run.
    float frameTime = 1.0f / 60.0f;
    /// Where the shipped designer data lives (empty: "data" beside the program).
    std::string dataFolder;
    /// The user's data folder, home of the save file (empty: the platform's default, see UserFolders).
    std::string saveFolder;
    /// The user's configuration folder, home of the stored preferences (empty: the platform's default).
    std::string prefsFolder;
};

/// Everything the game sees as global: objects, clock, log, random generator, layers, screen and the systems
/// (physics, input...). Constructing an engine makes it the current one until it is destroyed.
class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine; an error to ask for when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    // ---- frames ----
    /// Runs one frame with the settings' frame time.
    void Tick() { Tick(m_Settings.frameTime); }
    /// Runs one frame: pending Start calls, the physics steps the accumulated game time allows (FixedUpdate, then
    /// the step), Update, routines waiting for the next frame or for seconds, LateUpdate, end-of-frame routines,
    /// then the destruction of dead objects.
    void Tick(float unscaledDeltaTime);
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            Tick();
        }
    }

    const EngineSettings& settings() const { return m_Settings; }
    Clock& time() { return m_Clock; }
    const Clock& time() const { return m_Clock; }
    LogRouter& log() { return m_Log; }
    RandomGenerator& random() { return m_Random; }
    LayerTable& layers() { return m_Layers; }
    ScreenState& screen() { return m_Screen; }
    ApplicationState& application() { return m_Application; }
    RoutineScheduler& routines() { return m_Routines; }

    // ---- objects ----
    GameObject& CreateGameObject(std::string name = "GameObject");
    /// Marks the object (and its descendants) dead now and frees it at the end of the frame, after OnDisable and
    /// OnDestroy. With a delay, that happens once the delay has passed in game time.
    void Destroy(GameObject& object, float delay = 0.0f);
    /// Destroys one component; the transform cannot be destroyed on its own.
    void Destroy(Component& component, float delay = 0.0f);
    /// A copy of the object's whole hierarchy, named "<name>(Clone)". Each component is a new one of its type with
    /// the designer fields of its original (ComponentType::fields), and with references into the copied hierarchy
    /// pointing at the copies; nothing else of the original's state is carried. Awake runs once every copy exists.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    /// Keeps a root object (and its hierarchy) alive through scene unloads.
    void DontDestroyOnLoad(GameObject& object);
    /// Destroys every object that is not kept across loads; used by the scene manager.
    void UnloadSceneObjects();
    /// Frees every destroyed object now, with its OnDisable and OnDestroy calls, instead of at the end of the frame.
    /// Only where no component is running: the scene manager does it between the old scene and the new one.
    void FreeDestroyedObjects() { FreeDead(); }

    /// The root objects (destroyed ones until they are freed), in the order they became roots.
    LiveView<GameObject> roots() const { return {m_Roots.slots(), m_Roots.size()}; }
    /// Every live object, in creation order.
    void AllObjects(std::vector<GameObject*>& out, bool includeInactive = true) const;

    /// All components of type T (or derived from it), in creation order of their objects.
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        FindObjectsOfType(out, includeInactive);
        return out;
    }
    /// The first component of type T on an active object, in the same order; nullptr when there is none.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false);

    GameObject* FindWithTag(std::string_view tag) const;
    void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    GameObject* Find(std::string_view name) const;

    // ---- systems ----
    /// The engine's instance of the system T. Every system exists from the engine's construction on
    /// (BuildEngineSystems), so this is a look-up only; asking for a type that is not built is an error. For an
    /// extension type it is Extension<T>().
    template <typename T>
    T& System();
    /// The system (or an extension already made) of type T; nullptr when there is none.
    template <typename T>
    T* TryGetSystem() const;
    /// The engine's instance of the extension T, made on first use with T(Engine&).
    template <typename T>
    T& Extension();
    /// Makes the system T at the end of the frame's walk; only BuildEngineSystems, while the engine is built.
    template <typename T>
    void AddSystem();

    /// A block during which new components wait with Awake and OnEnable until the block ends; templates and
    /// scenes are built inside one so that Awake sees the whole new hierarchy.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Engine& engine);
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Engine& m_Engine;
    };

    /// Runs `call` at an engine boundary: an exception is logged with the component's type and object name.
    template <typename F>
    void Guard(const Component& component, const char* what, F&& call);
    /// Logs an escaped exception in the engine's words.
    void ReportException(const Component* component, const char* what, const std::exception_ptr& error);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct DelayedDestroy {
        double due;
        Ref<Object> target;
    };

    // component lifecycle, called by GameObject, Component and Transform
    void OnComponentAttached(Component& component);
    void ActivateComponent(Component& component) { m_Lifecycle.Activate(component); }
    void DeactivateComponent(Component& component) { m_Lifecycle.Deactivate(component); }
    void RefreshHierarchyActive(GameObject& object) { m_Lifecycle.RefreshHierarchyActive(object); }
    void RegisterTag(GameObject& object) { m_Index.AddTagged(object); }
    void UnregisterTag(GameObject& object, const std::string& tag) { m_Index.RemoveTagged(object, tag); }
    void SetRoot(GameObject& object, bool isRoot);

    // destruction
    void MarkDead(GameObject& object);
    void MarkDead(Component& component);
    void ProcessDelayedDestroys();
    void FreeDead();
    /// Calls OnDisable and OnDestroy down the hierarchy, takes it out of every list and queues it for deletion.
    void FreeObject(GameObject& object);

    EngineSettings m_Settings;
    Engine* m_Previous;
    Clock m_Clock;
    LogRouter m_Log;
    RandomGenerator m_Random;
    LayerTable m_Layers;
    ScreenState m_Screen;
    ApplicationState m_Application;
    RoutineScheduler m_Routines;
    Lifecycle m_Lifecycle;
    ComponentIndex m_Index;

    uint64_t m_NextSerial = 1;
    /// Every object the engine owns, in creation order.
    SlotList<GameObject, &GameObject::m_ObjectSlot> m_Objects;
    SlotList<GameObject, &GameObject::m_RootSlot> m_Roots;
    std::vector<GameObject*> m_DeadObjects;
    std::vector<Component*> m_DeadComponents;
    std::vector<DelayedDestroy> m_Delayed;
    /// Freed objects, deleted once the round of frees that took them out of every list is over.
    std::vector<GameObject*> m_Freed;

    /// Logs and throws: a system asked for that is not built, or one added after the set was fixed.
    [[noreturn]] void SystemError(const std::type_info& type, const char* problem) const;

    /// In the order of the frame's walk; fixed once the constructor returns.
    std::vector<std::unique_ptr<EngineSystem>> m_Systems;
    std::unordered_map<std::type_index, EngineSystem*> m_SystemsByType;
    bool m_SystemsBuilt = false;
    /// In the order they were made; freed in reverse.
    std::vector<std::unique_ptr<EngineExtension>> m_Extensions;
    std::unordered_map<std::type_index, EngineExtension*> m_ExtensionsByType;
};

// ---- templates ----

template <typename T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    m_Index.FindAll(out, includeInactive);
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) {
    return m_Index.FindFirst<T>(includeInactive);
}

template <typename T>
T& Engine::System() {
    if constexpr (std::is_base_of_v<EngineExtension, T>) {
        return Extension<T>();
    } else {
        static_assert(std::is_base_of_v<EngineSystem, T>, "an engine system derives from EngineSystem");
        const auto it = m_SystemsByType.find(typeid(T));
        if (it == m_SystemsByType.end()) {
            SystemError(typeid(T), "is not an engine system; BuildEngineSystems makes every one");
        }
        return *static_cast<T*>(it->second);
    }
}

template <typename T>
T* Engine::TryGetSystem() const {
    if constexpr (std::is_base_of_v<EngineExtension, T>) {
        const auto it = m_ExtensionsByType.find(typeid(T));
        return it == m_ExtensionsByType.end() ? nullptr : static_cast<T*>(it->second);
    } else {
        const auto it = m_SystemsByType.find(typeid(T));
        return it == m_SystemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }
}

template <typename T>
T& Engine::Extension() {
    static_assert(std::is_base_of_v<EngineExtension, T>, "an engine extension derives from EngineExtension");
    if (const auto it = m_ExtensionsByType.find(typeid(T)); it != m_ExtensionsByType.end()) {
        return *static_cast<T*>(it->second);
    }
    auto extension = std::make_unique<T>(*this);
    T& ref = *extension;
    m_ExtensionsByType.emplace(typeid(T), extension.get());
    m_Extensions.push_back(std::move(extension));
    return ref;
}

template <typename T>
void Engine::AddSystem() {
    static_assert(std::is_base_of_v<EngineSystem, T>, "an engine system derives from EngineSystem");
    if (m_SystemsBuilt || m_SystemsByType.count(typeid(T))) {
        SystemError(typeid(T), "cannot join: the set of systems is fixed and holds each type once");
    }
    auto system = std::make_unique<T>(*this);
    m_SystemsByType.emplace(typeid(T), system.get());
    m_Systems.push_back(std::move(system));
}

template <typename F>
void Engine::Guard(const Component& component, const char* what, F&& call) {
    try {
        call();
    } catch (...) {
        ReportException(&component, what, std::current_exception());
    }
}

/// Static calls for object creation, destruction and search in the current engine, for code that holds no engine.
struct Objects {
    static void Destroy(GameObject& object, float delay = 0.0f) { Engine::Current().Destroy(object, delay); }
    static void Destroy(Component& component, float delay = 0.0f) { Engine::Current().Destroy(component, delay); }
    static GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr) {
        return Engine::Current().Instantiate(original, position, rotation, parent);
    }
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
        return Engine::Current().Instantiate(original, parent);
    }
    static void DontDestroyOnLoad(GameObject& object) { Engine::Current().DontDestroyOnLoad(object); }
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        return Engine::Current().FindObjectOfType<T>(includeInactive);
    }
    template <typename T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        return Engine::Current().FindObjectsOfType<T>(includeInactive);
    }
};

} // namespace kindling
