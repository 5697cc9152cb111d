#pragma once

#include "events/game_registry.h"
#include "platform/engine/engine.h"

#include <typeinfo>

namespace kindling {

/// The place of a manager that must be unique by itself (the game manager, the analytics manager, the player's
/// vitals...): the first instance keeps it while it lives, and a later one destroys its own object. Unlike
/// MonoSingleton<T>, nothing is searched for in the scene. The place lives in the engine's GameRegistry, so it
/// outlasts scene changes and a fresh engine starts without one; once the holder is destroyed (a reload of the
/// game scene) the next instance to claim it takes it.
template <typename T>
struct FirstInstance {
    /// The instance holding the place; none without one or without an engine.
    static T* Get() {
        Engine* engine = Engine::TryCurrent();
        GameRegistry* registry = engine ? engine->TryGetSystem<GameRegistry>() : nullptr;
        return registry ? static_cast<T*>(registry->SingletonSlot(typeid(FirstInstance)).get()) : nullptr;
    }

    /// Takes the place for `candidate` when it is free (or already its own) and answers true; otherwise destroys the
    /// candidate's whole object and answers false.
    static bool ClaimOrDestroy(T& candidate) {
        Ref<Component>& slot = GameRegistry::Current().SingletonSlot(typeid(FirstInstance));
        if (Component* holder = slot.get(); holder && holder != static_cast<Component*>(&candidate)) {
            Engine::Current().Destroy(candidate.gameObject());
            return false;
        }
        slot = static_cast<Component*>(&candidate);
        return true;
    }
};

} // namespace kindling
