/*
 * Fills the engine's registry with the scene's shared objects: searches by name through the
 * hierarchy find the audio component and the camera, while the player is found by type and cached.
 * Awake gets the player through LocalPlayer, so it fills that cache too. A search that fails
 * yields null, which is stored as none.
 */
#include "events/game_controller.h"

#include "events/player_event_handler.h"
#include "platform/engine/engine.h"

#include <string_view>

namespace kindling {

namespace {

// The audio component and the camera are types of other subsystems; the engine knows each component's type by name,
// which is how designer data names them too.
Component* FindComponentNamed(const GameObject& object, std::string_view typeName) {
    for (const auto& component : object.components()) {
        if (component->alive() && component->componentType().name == typeName) {
            return component.get();
        }
    }
    return nullptr;
}

Component* FindInChildrenNamed(const GameObject& root, std::string_view typeName) {
    // An inactive object hides its whole subtree from this search.
    if (!root.activeInHierarchy()) {
        return nullptr;
    }
    if (Component* found = FindComponentNamed(root, typeName)) {
        return found;
    }
    for (const Transform* child : root.transform().children()) {
        if (Component* found = FindInChildrenNamed(child->gameObject(), typeName)) {
            return found;
        }
    }
    return nullptr;
}

const Transform* FindDescendantNamed(const Transform& root, std::string_view name) {
    for (const Transform* child : root.children()) {
        // Inactive objects match here too. The walk is depth-first, so a match deep under the
        // first child beats a direct second child.
        if (child->gameObject().alive() && child->gameObject().name() == name) {
            return child;
        }
        if (const Transform* found = FindDescendantNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void GameController::Awake() {
    GameRegistry& registry = GameRegistry::Current();
    registry.audio = FindInChildrenNamed(gameObject(), "AudioUtils");
    // Cleared first, so a missing player or camera object leaves none instead of an earlier
    // camera.
    registry.worldCamera = nullptr;
    if (PlayerEventHandler* player = LocalPlayer()) {
        if (const Transform* cameraObject = FindDescendantNamed(player->transform(), kWorldCameraName)) {
            registry.worldCamera = FindComponentNamed(cameraObject->gameObject(), "Camera");
        }
    }
    // The shipped surfaces table is the game's database unless the designers gave this controller another.
    if (m_SurfaceDatabase) {
        registry.surfaceDatabase = m_SurfaceDatabase;
    }
    // Assigned even when null, unlike the surfaces, so an unset field clears the stored database.
    registry.itemDatabase = m_ItemDatabase;
}

PlayerEventHandler* GameController::LocalPlayer() {
    GameRegistry& registry = GameRegistry::Current();
    if (PlayerEventHandler* cached = registry.localPlayer.get()) {
        return cached;
    }
    PlayerEventHandler* found = Engine::Current().FindObjectOfType<PlayerEventHandler>();
    // A failed search stores none, so the next call searches again.
    registry.localPlayer = found;
    return found;
}

} // namespace kindling
