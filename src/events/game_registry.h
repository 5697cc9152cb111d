#pragma once

#include "events/event_types.h"
#include "events/i_game_pause.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kindling {

class PlayerEventHandler;

/// The game's scene-wide state, which the game's code reaches through static calls: GameController's entry points, the
/// instances of MonoSingleton<T> and ScriptableSingleton<T>, the assets of the resource folder and the pause seam.
/// One per engine, so a fresh engine (a test, a restart) starts with none of it.
class GameRegistry : public EngineExtension {
public:
    explicit GameRegistry(Engine&) {}

    static GameRegistry& Current() { return Engine::Current().Extension<GameRegistry>(); }

    // ---- GameController's statics ----
    Ref<PlayerEventHandler> localPlayer;
    Ref<Component> inputManager;
    float normalizedTime = 0.0f;
    Ref<Component> audio;
    Ref<Component> worldCamera;
    std::shared_ptr<SurfaceDatabase> surfaceDatabase;
    std::shared_ptr<ItemDatabase> itemDatabase;

    // ---- MonoSingleton<T>::m_Instance, by T ----
    Ref<Component>& SingletonSlot(std::type_index type) { return m_Singletons[type]; }

    // ---- ScriptableSingleton<T>::m_Instance and the resource folder, by T ----
    std::shared_ptr<void>& ScriptableSlot(std::type_index type) { return m_Scriptables[type]; }
    /// Puts an asset of type T in the resource folder, after those already there (designer data loading does).
    template <typename T>
    void AddResource(std::shared_ptr<T> asset) {
        m_Resources[typeid(T)].push_back(std::move(asset));
    }
    /// Every asset of type T in the resource folder, in the order they were added.
    template <typename T>
    std::vector<std::shared_ptr<T>> LoadAllResources() const {
        std::vector<std::shared_ptr<T>> out;
        if (const auto it = m_Resources.find(typeid(T)); it != m_Resources.end()) {
            for (const auto& asset : it->second) {
                out.push_back(std::static_pointer_cast<T>(asset));
            }
        }
        return out;
    }

    /// A window that freezes the game is open: between GUIBehaviour's FreezeMode and UnFreezeMode, the view stays
    /// locked.
    bool viewFrozen = false;

    // ---- pausing ----
    IGamePause* gamePause() const { return m_GamePause.get(); }
    /// The component that pauses the game; it reads as none once destroyed.
    void SetGamePause(Ref<IGamePause> pause) { m_GamePause = pause; }

private:
    std::unordered_map<std::type_index, Ref<Component>> m_Singletons;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_Scriptables;
    std::unordered_map<std::type_index, std::vector<std::shared_ptr<void>>> m_Resources;
    Ref<IGamePause> m_GamePause;
};

} // namespace kindling
