#pragma once

#include "platform/animation/animator.h"
#include "platform/engine/ref.h"

#include <string_view>

namespace kindling {

class AIBrain;

/// The creature's animator as the actions drive it: parameters the animator lacks are left alone.
class EntityAnimation {
public:
    Ref<Animator> m_Animator;

    /// The animator on the brain's object or below it.
    void Initialize(AIBrain& brain);
    bool ParameterExists(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ToggleBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
};

} // namespace kindling
