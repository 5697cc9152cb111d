/*
 * A Single action leaves its effects in the world state when it completes; a Repetitive one leaves
 * that state untouched.
 */
#include "creatures/action.h"

#include "creatures/ai_brain.h"

namespace kindling {

void Action::OnCompletion(AIBrain& brain) {
    if (m_RepeatType != ActionRepeatType::Repetitive) {
        StateData::OverrideValues(m_Effects, brain.WorldState());
    }
}

} // namespace kindling
