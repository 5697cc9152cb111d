#pragma once

#include "platform/animation/animation_clip.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test of a transition: a bool or trigger set (If) or not (IfNot), a number compared with the threshold.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    /// Filled by AnimatorController::Resolve.
    int parameterIndex = -1;
};

/// A change of state, taken at once (there is no blending here) when every condition holds and, with an exit
/// time, once the source state has played that far (normalized: 1 is the end of its first run).
struct AnimatorTransition {
    /// The source state; empty for a transition from any state.
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// For transitions from any state: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
    /// Filled by AnimatorController::Resolve; -1 for from any state, or for a target that does not exist.
    int fromIndex = -1;
    int toIndex = -1;
};

struct AnimatorState {
    std::string name;
    /// None: a state without motion, finished at once.
    AnimationClipPtr clip;
    float speed = 1.0f;
    /// A float parameter that multiplies the speed ("Hit Speed"); empty for none.
    std::string speedParameter;
    /// Filled by AnimatorController::Resolve.
    int speedParameterIndex = -1;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    /// Where the layer starts; the first state when empty.
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    /// Index of the state, or -1.
    int FindState(std::string_view state) const;
};

/// The state machine an animator runs: parameters, and layers of states with transitions. Data, shared by every
/// animator that uses it.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// Index of the parameter, or -1.
    int FindParameter(std::string_view parameter) const;

    /// Turns the names of states and parameters that transitions, conditions and speeds refer to into indices,
    /// so that running the machine compares no names. Animators resolve a controller that is not yet.
    void Resolve();
    bool resolved = false;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

} // namespace kindling
