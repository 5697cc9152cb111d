/*
 * Plays an animator controller's state machine for one object. SetController and Rebind build
 * per-animator parameter values and layer states, which run parallel by index to the shared
 * controller's parameters and layers, so the controller itself is never written. Advance then
 * works through the layers in order: Ready and Holds choose a transition, Consume and Enter take
 * it, Speed scales the time step, and RaiseEvents and Raise call handlers. Since handlers may call
 * back into the animator, a generation counter, raised by Rebind and Enter, tells the dispatch
 * loops when to stop.
 */
#include "platform/animation/animator.h"

#include "platform/animation/animation_system.h"
#include "platform/engine/engine.h"

#include <cmath>

namespace kindling {

namespace {

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

// More runs of a loop than this in one frame are not worth their events: the frame was a stall.
constexpr int kMaxLoopsPerFrame = 64;

} // namespace

// Indices must be resolved before Advance can use them. An unresolved controller is copied first
// because it is shared and const, so controller() then returns the resolved copy and not the
// pointer passed in. A null controller is accepted and leaves the animator empty.
void Animator::SetController(AnimatorControllerPtr controller) {
    if (controller && !controller->resolved) {
        auto resolved = std::make_shared<AnimatorController>(*controller);
        resolved->Resolve();
        controller = std::move(resolved);
    }
    m_Controller = std::move(controller);
    Rebind();
}

// Rebuilds both runtime vectors from the controller's defaults, discarding parameter values, set
// triggers, layer weights and play times. Raising the generation first makes an event dispatch
// already in progress stop after the current event.
void Animator::Rebind() {
    ++m_Generation;
    m_Values.clear();
    m_Layers.clear();
    if (!m_Controller) {
        return;
    }
    for (const AnimatorParameter& p : m_Controller->parameters) {
        m_Values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    for (size_t i = 0; i < m_Controller->layers.size(); ++i) {
        const AnimatorLayer& layer = m_Controller->layers[i];
        LayerState state;
        // The base layer starts at full weight whatever its defaultWeight says. A default state
        // name that is not found gives -1, as does a layer without states; Advance skips such a
        // layer, transitions included, until Play gives it a state.
        state.weight = i == 0 ? 1.0f : layer.defaultWeight;
        state.state =
            layer.defaultState.empty() ? (layer.states.empty() ? -1 : 0) : layer.FindState(layer.defaultState);
        m_Layers.push_back(state);
    }
}

void Animator::Awake() {
    gameObject().engine().System<AnimationSystem>();
    // A controller set from designer data arrives without its parameters and layers.
    if (m_Controller && (!m_Controller->resolved || m_Layers.size() != m_Controller->layers.size())) {
        SetController(m_Controller);
    }
}

// Registers for the per-frame pass. The reset noted by OnDisable happens here, before registering,
// so the first Advance already sees the default states.
void Animator::OnEnable() {
    if (m_ResetOnEnable) {
        m_ResetOnEnable = false;
        Rebind();
    }
    gameObject().engine().System<AnimationSystem>().Register(*this);
}

// An inactive object means that the whole object was switched off, so the next enable starts
// afresh. If the object is still active, only this component was disabled, and states and
// parameters are kept as a pause.
void Animator::OnDisable() {
    if (!gameObject().activeInHierarchy()) {
        m_ResetOnEnable = true;
    }
    if (AnimationSystem* system = gameObject().engine().TryGetSystem<AnimationSystem>()) {
        system->Unregister(*this);
    }
}

// ---- parameters ----

const std::vector<AnimatorParameter>& Animator::parameters() const {
    // The function returns a reference, so the empty result needs static storage to outlive the
    // call.
    static const std::vector<AnimatorParameter> none;
    return m_Controller ? m_Controller->parameters : none;
}

bool Animator::HasParameter(std::string_view name) const {
    return m_Controller && m_Controller->FindParameter(name) >= 0;
}

// Shared lookup of the setters and getters: gives the index into m_Values, or -1 after a warning
// for an unknown name or another type. Without a controller it fails silently. Types must match
// exactly: triggers and bools both live in Value::b, yet SetBool on a trigger is refused.
int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* what) const {
    if (!m_Controller) {
        return -1;
    }
    const int index = m_Controller->FindParameter(name);
    if (index < 0) {
        Log::Warning("Animator on \"" + this->name() + "\": parameter \"" + std::string(name) + "\" does not exist.");
        return -1;
    }
    const AnimatorParameterType actual = m_Controller->parameters[static_cast<size_t>(index)].type;
    if (actual != type) {
        Log::Warning("Animator on \"" + this->name() + "\": " + what + " of parameter \"" + std::string(name) +
                     "\", which is a " + TypeName(actual) + ".");
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) {
        m_Values[static_cast<size_t>(i)].b = value;
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && m_Values[static_cast<size_t>(i)].b;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) {
        m_Values[static_cast<size_t>(i)].i = value;
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? m_Values[static_cast<size_t>(i)].i : 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) {
        m_Values[static_cast<size_t>(i)].f = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? m_Values[static_cast<size_t>(i)].f : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) {
        m_Values[static_cast<size_t>(i)].b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) {
        m_Values[static_cast<size_t>(i)].b = false;
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterType::Trigger, "IsTriggerSet");
    return i >= 0 && m_Values[static_cast<size_t>(i)].b;
}

// ---- layers and states ----

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        return 0.0f;
    }
    return m_Layers[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        if (m_Controller) {
            Log::Warning("Animator on \"" + name() + "\": there is no layer " + std::to_string(layer) + ".");
        }
        return;
    }
    m_Layers[static_cast<size_t>(layer)].weight = weight;
}

// Any negative layer searches from layer 0 and stops at the first that has the state. Enter is
// called directly, so conditions are not tested and no trigger is consumed.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!m_Controller) {
        return;
    }
    for (int i = 0; i < layerCount(); ++i) {
        if (layer >= 0 && i != layer) {
            continue;
        }
        const AnimatorLayer& data = m_Controller->layers[static_cast<size_t>(i)];
        const int found = data.FindState(state);
        if (found < 0) {
            continue;
        }
        const AnimationClipPtr& clip = data.states[static_cast<size_t>(found)].clip;
        // Converts to seconds of clip time: 0.5 on a clip of length 2 starts at 1.0. A state
        // without a clip starts at 0, and so does a negative or NaN time, through the comparison
        // below.
        const double start = clip ? static_cast<double>(normalizedTime) * clip->length : 0.0;
        Enter(m_Layers[static_cast<size_t>(i)], found, start > 0.0 ? start : 0.0);
        return;
    }
    Log::Warning("Animator on \"" + name() + "\": state \"" + std::string(state) + "\" could not be found.");
}

// An invalid layer, or one without a state, gives the default info with an empty name. The name is
// a view into the controller's data, so it must not be kept beyond the controller's life.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!m_Controller || layer < 0 || layer >= layerCount() || m_Layers[static_cast<size_t>(layer)].state < 0) {
        return info;
    }
    const LayerState& runtime = m_Layers[static_cast<size_t>(layer)];
    const AnimatorState& state =
        m_Controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(runtime.state)];
    info.name = state.name;
    if (state.clip && state.clip->length > 0.0f) {
        info.length = state.clip->length;
        info.loop = state.clip->loop;
        // Not wrapped for loops: 3 seconds into a clip of length 2 gives 1.5.
        info.normalizedTime = static_cast<float>(runtime.time / state.clip->length);
    } else {
        // Without a clip or length there is nothing to divide by; the state counts as finished, as
        // it does in Ready.
        info.normalizedTime = 1.0f;
    }
    return info;
}

bool Animator::IsInState(std::string_view state, int layer) const {
    // The check for an empty name matters because a layer without a state reports an empty name,
    // which would otherwise match.
    return GetCurrentAnimatorStateInfo(layer).name == state && !state.empty();
}

// ---- running ----

bool Animator::Holds(const AnimatorCondition& condition) const {
    const int index = condition.parameterIndex;
    if (index < 0) {
        return false;
    }
    const AnimatorParameter& parameter = m_Controller->parameters[static_cast<size_t>(index)];
    const Value& value = m_Values[static_cast<size_t>(index)];
    const float number = parameter.type == AnimatorParameterType::Int ? static_cast<float>(value.i) : value.f;
    switch (condition.mode) {
    case AnimatorConditionMode::If:
        return value.b;
    case AnimatorConditionMode::IfNot:
        return !value.b;
    case AnimatorConditionMode::Greater:
        return number > condition.threshold;
    case AnimatorConditionMode::Less:
        return number < condition.threshold;
    case AnimatorConditionMode::Equals:
        return number == condition.threshold;
    case AnimatorConditionMode::NotEqual:
        return number != condition.threshold;
    }
    return false;
}

// The exit time is measured on the state being left, also for transitions from any state. As time
// keeps growing in a loop, an exit time of 0.75 holds from then on, not just near 0.75 of each
// run. With neither exit time nor conditions, the transition is ready at once.
bool Animator::Ready(const AnimatorLayer& layer, const LayerState& state, const AnimatorTransition& transition) const {
    if (transition.hasExitTime) {
        const AnimationClipPtr& clip = layer.states[static_cast<size_t>(state.state)].clip;
        const double normalized = clip && clip->length > 0.0f ? state.time / clip->length : 1.0;
        if (normalized < transition.exitTime) {
            return false;
        }
    }
    for (const AnimatorCondition& condition : transition.conditions) {
        if (!Holds(condition)) {
            return false;
        }
    }
    return true;
}

// Clears every trigger the taken transition names, so one SetTrigger drives one transition. Values
// are shared by all layers and Advance goes through them in order, so a trigger used in layer 0 is
// already clear when layer 1 is tested.
void Animator::Consume(const AnimatorTransition& transition) {
    for (const AnimatorCondition& condition : transition.conditions) {
        const int index = condition.parameterIndex;
        if (index >= 0 && m_Controller->parameters[static_cast<size_t>(index)].type == AnimatorParameterType::Trigger) {
            m_Values[static_cast<size_t>(index)].b = false;
        }
    }
}

void Animator::Enter(LayerState& layer, int state, double time) {
    layer.state = state;
    layer.time = time;
    ++m_Generation;
}

// Product of the animator's speed, the state's speed and the optional parameter: 1 * 2 * 0.5 gives
// 1. Advance stops time in the state when the result is zero or negative.
double Animator::Speed(const AnimatorState& state) const {
    double speed = static_cast<double>(m_Speed) * state.speed;
    if (state.speedParameterIndex >= 0) {
        speed *= m_Values[static_cast<size_t>(state.speedParameterIndex)].f;
    }
    return speed;
}

void Animator::Advance(float deltaTime) {
    // Written as a negated comparison so that NaN is rejected along with zero and negative times.
    // No transition is taken in such a frame either.
    if (!m_Controller || !(deltaTime > 0.0f)) {
        return;
    }
    const std::shared_ptr<const AnimatorController> controller = m_Controller; // a handler may swap it
    for (int i = 0; i < layerCount(); ++i) {
        const AnimatorLayer& layer = controller->layers[static_cast<size_t>(i)];
        LayerState& runtime = m_Layers[static_cast<size_t>(i)];
        if (runtime.state < 0) {
            continue;
        }
        // At most one transition per layer and frame: every one from any state first (a death leaves whatever
        // runs), then the current state's own, each group in its listed order.
        bool moved = false;
        for (const bool anyPass : {true, false}) {
            for (const AnimatorTransition& transition : layer.transitions) {
                const bool fromAny = transition.from.empty();
                // Each pass looks at its own group only. A source name that was not found has
                // fromIndex -1, which cannot equal the running state, since that is at least 0
                // here.
                if (fromAny != anyPass || (!fromAny && transition.fromIndex != runtime.state)) {
                    continue;
                }
                if (transition.toIndex < 0 ||
                    (fromAny && transition.toIndex == runtime.state && !transition.canTransitionToSelf)) {
                    continue;
                }
                if (Ready(layer, runtime, transition)) {
                    Consume(transition);
                    // The new state starts at 0 and gets the whole frame's time below, so events
                    // at time 0 are raised in the frame of the transition.
                    Enter(runtime, transition.toIndex, 0.0);
                    moved = true;
                    break;
                }
            }
            if (moved) {
                break;
            }
        }

        const AnimatorState& state = layer.states[static_cast<size_t>(runtime.state)];
        const double speed = Speed(state);
        // Time and events stand still at this speed, but the transitions above have been tested,
        // so a stopped state can still be left.
        if (!(speed > 0.0)) {
            continue;
        }
        const double from = runtime.time;
        double to = from + static_cast<double>(deltaTime) * speed;
        const AnimationClip* clip = state.clip.get();
        if (!clip || clip->length <= 0.0f) {
            // Finished at once: its events fire on the first frame in the state.
            runtime.time = to;
            if (clip && from == 0.0) {
                RaiseEvents(*clip, 0.0, 0.0, true);
            }
        } else if (!clip->loop) {
            // Time is held at the clip's length. Only the frame that arrives there passes
            // includeEnd, which lets an event exactly at the end fire; afterwards from equals
            // length and the check below keeps it from firing again. Layers above the base raise
            // events here only with a positive weight, though their time advances regardless.
            const double length = clip->length;
            const bool reachesEnd = to >= length;
            to = reachesEnd ? length : to;
            runtime.time = to;
            if (from < length && (i == 0 || runtime.weight > 0.0f)) {
                RaiseEvents(*clip, from, to, reachesEnd);
            }
        } else {
            const double length = clip->length;
            // With length 0.5, a step of 100 would be 200 runs; it is cut to 64 runs, so time
            // moves by 32. The time is cut along with the events, so the two stay in step.
            if ((to - from) / length > kMaxLoopsPerFrame) {
                to = from + length * kMaxLoopsPerFrame;
            }
            runtime.time = to;
            if (i == 0 || runtime.weight > 0.0f) {
                RaiseEvents(*clip, from, to, false);
            }
        }
        // Checked before the next layer is touched: the loop pairs this controller's layers with
        // m_Layers by index, which holds only while the controller is the same.
        if (!alive() || m_Controller != controller) {
            return; // a handler destroyed the animator or gave it another controller
        }
    }
}

// Visits each run of the clip that the interval touches and raises the events inside it, in listed
// order within a run. A clip without length raises all of its events once per call.
bool Animator::RaiseEvents(const AnimationClip& clip, double from, double to, bool includeEnd) {
    if (clip.events.empty()) {
        return true;
    }
    const double length = clip.length;
    if (length <= 0.0) {
        for (const AnimationEvent& event : clip.events) {
            if (!Raise(event)) {
                return false;
            }
        }
        return true;
    }
    // With length 2, from 1.5 and to 4.5, firstCycle is 0 and runs is 2, so the bases are 0, 2 and
    // 4. An event at 0.25 falls at 0.25, 2.25 and 4.25, and the last two are raised.
    const double firstCycle = std::floor(from / length);
    // Counted runs: at large times a double cycle number no longer moves by one.
    const double runs = std::floor(to / length) - firstCycle;
    for (int k = 0; k <= runs && k <= kMaxLoopsPerFrame + 1; ++k) {
        const double base = (firstCycle + k) * length;
        for (const AnimationEvent& event : clip.events) {
            const double at = base + event.time;
            // A loop's event at its very end belongs to the run it ends: the frame that reaches the wrap raises
            // it, since the next frame starts in the next run.
            const bool atEnd = includeEnd || (clip.loop && event.time >= length);
            // The start is included and the end is not, so an event on the border of two frames
            // fires in the later one only.
            const bool inside = at >= from && (at < to || (atEnd && at <= to));
            if (inside && !Raise(event)) {
                return false;
            }
        }
        if (!clip.loop) {
            break;
        }
    }
    return true;
}

// Delivers one event to every living component, even if an earlier handler changes the state. The
// result tells RaiseEvents whether to go on: false once the animator is destroyed, disabled or
// inactive, or the generation has moved through Play or Rebind.
bool Animator::Raise(const AnimationEvent& event) {
    const unsigned generation = m_Generation;
    const AnimationEvent* previous = m_FiringEvent;
    m_FiringEvent = &event;
    GameObject& object = gameObject();
    Engine& engine = object.engine();
    // Index loop: a handler may add components.
    for (size_t c = 0; c < object.components().size(); ++c) {
        Component& component = *object.components()[c];
        if (!component.alive()) {
            continue;
        }
        engine.Guard(component, "OnAnimationEvent", [&] { component.OnAnimationEvent(event.functionName); });
    }
    // Put back rather than cleared, so that if a handler causes another event to be raised, the
    // outer event is visible again to the handlers that follow.
    m_FiringEvent = previous;
    return alive() && generation == m_Generation && isActiveAndEnabled();
}

} // namespace kindling
