#pragma once

#include "events/event_types.h"
#include "events/game_registry.h"
#include "platform/engine/component.h"

#include <memory>
#include <string>

namespace kindling {

class PlayerEventHandler;

/// The scene-wide entry points, a component on the game world. Its members are static in the game's sense: they
/// live in the current engine's GameRegistry, so they outlive the component and reset with the engine.
///
/// Typed getters of objects whose types other subsystems define are templates whose default argument is that type,
/// so they compile wherever its header is included (`GameController::Audio()` with the audio header).
class GameController : public Component {
public:
    /// The name of the child of the local player, at any depth, whose camera is the world camera.
    static constexpr const char* kWorldCameraName = "World Camera";

    /// The designers' databases, handed to the statics at creation.
    std::shared_ptr<::kindling::SurfaceDatabase> m_SurfaceDatabase;
    std::shared_ptr<::kindling::ItemDatabase> m_ItemDatabase;

    /// Sets Audio to the AudioUtils among its own children, WorldCamera to the camera of the local player's child
    /// "World Camera", and the databases to the designers' ones.
    void Awake() override;

    /// The cached player hub; when none is cached or it was destroyed, the first one in the scene (or none).
    static PlayerEventHandler* LocalPlayer();

    /// The input manager, found and cached like LocalPlayer.
    template <typename T = ::kindling::InputManager>
    static T* InputManager() {
        GameRegistry& registry = GameRegistry::Current();
        if (auto* cached = dynamic_cast<T*>(registry.inputManager.get())) {
            return cached;
        }
        T* found = Engine::Current().FindObjectOfType<T>();
        registry.inputManager = found;
        return found;
    }

    /// A day fraction read by the ambience; nothing in the game writes it.
    static float NormalizedTime() { return GameRegistry::Current().normalizedTime; }
    static void SetNormalizedTime(float time) { GameRegistry::Current().normalizedTime = time; }

    template <typename T = ::kindling::AudioUtils>
    static T* Audio() {
        return dynamic_cast<T*>(GameRegistry::Current().audio.get());
    }
    static void SetAudio(Component* audio) { GameRegistry::Current().audio = audio; }

    /// The world camera component (of the platform's camera type).
    template <typename T = Component>
    static T* WorldCamera() {
        return dynamic_cast<T*>(GameRegistry::Current().worldCamera.get());
    }
    static void SetWorldCamera(Component* camera) { GameRegistry::Current().worldCamera = camera; }

    static const std::shared_ptr<::kindling::SurfaceDatabase>& SurfaceDatabase() {
        return GameRegistry::Current().surfaceDatabase;
    }
    static void SetSurfaceDatabase(std::shared_ptr<::kindling::SurfaceDatabase> database) {
        GameRegistry::Current().surfaceDatabase = std::move(database);
    }
    static const std::shared_ptr<::kindling::ItemDatabase>& ItemDatabase() {
        return GameRegistry::Current().itemDatabase;
    }
    static void SetItemDatabase(std::shared_ptr<::kindling::ItemDatabase> database) {
        GameRegistry::Current().itemDatabase = std::move(database);
    }
};

} // namespace kindling
