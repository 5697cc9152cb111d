#pragma once

#include "events/game_registry.h"
#include "platform/engine/component.h"

#include <typeinfo>

namespace kindling {

/// Base of the scene singletons: Instance is the one created last while it lives, else the first T in the scene.
/// This base destroys nothing; managers that must stay unique see to that themselves.
///
/// Registration happens in Awake: a T that overrides Awake calls MonoSingleton<T>::Awake() first.
template <typename T>
class MonoSingleton : public Component {
public:
    /// The instance; none when there is none in the scene.
    static T* Instance() {
        Ref<Component>& slot = GameRegistry::Current().SingletonSlot(typeid(T));
        if (Component* instance = slot.get()) {
            return static_cast<T*>(instance);
        }
        T* found = Engine::Current().FindObjectOfType<T>();
        slot = static_cast<Component*>(found);
        return found;
    }

    void Awake() override { GameRegistry::Current().SingletonSlot(typeid(T)) = static_cast<Component*>(this); }
};

} // namespace kindling
