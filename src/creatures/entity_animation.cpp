/*
 * Finds the animator once in Initialize and sends each later call through ParameterExists, which
 * also covers a null animator. Before Initialize, or once the animator is gone, writes therefore
 * do nothing and GetBool reads false, as for an unknown name.
 */
#include "creatures/entity_animation.h"

#include "creatures/ai_brain.h"

namespace kindling {

void EntityAnimation::Initialize(AIBrain& brain) {
    m_Animator = brain.GetComponentInChildren<Animator>(true);
}

bool EntityAnimation::ParameterExists(std::string_view name) const {
    const Animator* animator = m_Animator.get();
    return animator && animator->HasParameter(name);
}

void EntityAnimation::SetTrigger(std::string_view name) {
    if (ParameterExists(name)) {
        m_Animator->SetTrigger(name);
    }
}

void EntityAnimation::ToggleBool(std::string_view name, bool value) {
    if (ParameterExists(name)) {
        m_Animator->SetBool(name, value);
    }
}

bool EntityAnimation::GetBool(std::string_view name) const {
    return ParameterExists(name) && m_Animator->GetBool(name);
}

} // namespace kindling
