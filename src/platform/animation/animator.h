#pragma once

#include "platform/animation/animator_controller.h"
#include "platform/data/designer_fields.h"
#include "platform/data/enum_name.h"
#include "platform/engine/component.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

enum class AnimatorUpdateMode { Normal, UnscaledTime };
inline std::span<const EnumName> EnumNamesOf(AnimatorUpdateMode) {
    static constexpr EnumName kNames[] = {{"Normal", 0}, {"UnscaledTime", 1}};
    return kNames;
}

/// What a layer is playing.
struct AnimatorStateInfo {
    std::string_view name;
    /// 0 at the start, 1 at the end of the first run; counts on past 1 while a looping state repeats.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
};

/// Runs an animator controller on its object: parameters, layers with weights, states and their transitions.
/// Each frame, after Update and before LateUpdate, every enabled animator on an active object takes the
/// transitions whose conditions hold, then advances its states and raises the events its clips pass, as
/// OnAnimationEvent(name) on every component of the object (while a handler runs, firingEvent() has the event's
/// parameters). An event fires once each time the playing state passes its time, in every run of a loop.
/// Deactivating the object resets states and parameters to the controller's start (an object taken from a pool
/// starts afresh); disabling only the animator pauses it. Without a controller it holds no parameters and does nothing.
class Animator : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Animator>& fields);
    Animator() = default;

    const AnimatorControllerPtr& controller() const { return m_Controller; }
    /// Starts the controller from its default states, parameters at their defaults.
    void SetController(AnimatorControllerPtr controller);

    float speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }
    AnimatorUpdateMode updateMode() const { return m_UpdateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { m_UpdateMode = mode; }

    // ---- parameters (a warning for a name the controller does not have) ----
    bool HasParameter(std::string_view name) const;
    const std::vector<AnimatorParameter>& parameters() const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    /// A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    // ---- layers and states ----
    int layerCount() const { return static_cast<int>(m_Layers.size()); }
    float GetLayerWeight(int layer) const;
    /// Kept as given, unclamped.
    void SetLayerWeight(int layer, float weight);
    /// Starts the state from `normalizedTime`; on layer -1, in the first layer that has it. A warning when no
    /// layer has the state.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInState(std::string_view state, int layer = 0) const;

    /// The event being raised, while its handlers run; nullptr otherwise.
    const AnimationEvent* firingEvent() const { return m_FiringEvent; }

    /// Advances the animator by a frame's time; called by the animation system.
    void Advance(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerState {
        int state = -1;
        double time = 0.0;
        float weight = 1.0f;
    };

    void Rebind();
    int Parameter(std::string_view name, AnimatorParameterType type, const char* what) const;
    bool Holds(const AnimatorCondition& condition) const;
    bool Ready(const AnimatorLayer& layer, const LayerState& state, const AnimatorTransition& transition) const;
    void Consume(const AnimatorTransition& transition);
    void Enter(LayerState& layer, int state, double time);
    double Speed(const AnimatorState& state) const;
    /// Raises the events of the clip in [from, to); false when a handler changed what the layer plays.
    bool RaiseEvents(const AnimationClip& clip, double from, double to, bool includeEnd);
    bool Raise(const AnimationEvent& event);

    AnimatorControllerPtr m_Controller;
    float m_Speed = 1.0f;
    AnimatorUpdateMode m_UpdateMode = AnimatorUpdateMode::Normal;
    std::vector<Value> m_Values;
    std::vector<LayerState> m_Layers;
    bool m_ResetOnEnable = false;
    /// Counts every change of state, so that event dispatch sees a handler's Play.
    unsigned m_Generation = 0;
    const AnimationEvent* m_FiringEvent = nullptr;
    /// Place in the animation system's list while enabled; -1 otherwise.
    int m_Slot = -1;
};

} // namespace kindling
