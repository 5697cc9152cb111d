#pragma once

#include "events/game_registry.h"
#include "platform/engine/component_type.h"
#include "platform/engine/log.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace kindling {

/// Base of a data asset that exists once: Instance is the stored one, else the first asset of type T in the
/// resource folder (GameRegistry::AddResource). With none there, the error is logged and the next access looks
/// again.
template <typename T>
class ScriptableSingleton {
public:
    virtual ~ScriptableSingleton() = default;

    static std::shared_ptr<T> Instance() {
        GameRegistry& registry = GameRegistry::Current();
        std::shared_ptr<void>& slot = registry.ScriptableSlot(typeid(T));
        if (slot) {
            return std::static_pointer_cast<T>(slot);
        }
        const auto assets = registry.LoadAllResources<T>();
        if (assets.empty()) {
            Log::Error("[ScriptableSingleton] - No object of type '" + ReadableTypeName(typeid(T)) +
                       "' was found in the project!");
            return nullptr;
        }
        slot = assets.front();
        return assets.front();
    }
};

} // namespace kindling
