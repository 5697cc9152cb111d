/*
 * Looks up states and parameters by name and stores the resulting indices in the controller, so
 * that the running animator can index its vectors directly.
 */
#include "platform/animation/animator_controller.h"

namespace kindling {

// Linear search; with duplicate names the first one wins.
int AnimatorLayer::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameter) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameter) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Must run again if names or orders change later, since the indices are positions in the vectors.
// Names not found become -1 without a message, and the animator then ignores that transition,
// condition or speed factor.
void AnimatorController::Resolve() {
    for (AnimatorLayer& layer : layers) {
        for (AnimatorState& state : layer.states) {
            state.speedParameterIndex = state.speedParameter.empty() ? -1 : FindParameter(state.speedParameter);
        }
        for (AnimatorTransition& transition : layer.transitions) {
            transition.fromIndex = transition.from.empty() ? -1 : layer.FindState(transition.from);
            transition.toIndex = layer.FindState(transition.to);
            for (AnimatorCondition& condition : transition.conditions) {
                condition.parameterIndex = FindParameter(condition.parameter);
            }
        }
    }
    resolved = true;
}

} // namespace kindling
