/*
 * Turns the JSON animation tables into shared, read-only clips and controllers, and advances the
 * registered animators in AfterUpdate. LoadTables passes each file to Load, where a Reader checks
 * the fields and names a fault by its place in the document. A fault inside an entry drops or
 * blanks some part of it and reading goes on, so one run can report many faults. Clips are stored
 * before controllers are read, because states look their clips up by name. Register, Unregister
 * and AfterUpdate share m_Active, the slot number kept in each animator, and m_HasHoles.
 */
#include "platform/animation/animation_system.h"

#include "platform/animation/animation_fields.h"
#include "platform/animation/animator.h"
#include "platform/data/asset_catalog.h"
#include "platform/data/data_folder.h"
#include "platform/engine/engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

/// Reads one document, naming every fault with its place.
class Reader {
public:
    // `errors` may be null, since Fail then writes to the log. The pointer is kept and not owned,
    // so the list must outlive the Reader, while the file name is copied.
    Reader(std::string_view file, DataErrors* errors) : m_File(file), m_Errors(errors) {}

    void Fail(const std::string& where, const std::string& what) {
        if (m_Errors) {
            m_Errors->AddLine(m_File + ": " + where + ": " + what);
        } else {
            Log::Error(m_File + ": " + where + ": " + what);
        }
        m_Clean = false;
    }
    bool clean() const { return m_Clean; }

    // Returns whether the caller may go on, not whether a text was found: an absent optional key
    // gives true and leaves `out` as it was. A required text must be present and not empty, while
    // an optional one may be empty.
    bool Text(const nlohmann::json& object, const char* key, const std::string& at, std::string& out, bool required) {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Fail(at + "." + key, "expected a text");
            }
            return !required;
        }
        if (!it->is_string() || (required && it->get<std::string>().empty())) {
            Fail(at + "." + key, "expected a text");
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    // An absent key is fine and leaves `out` alone, so the default in the caller's struct stands.
    // Callers that need to know whether the key was there must look for it themselves.
    bool Number(const nlohmann::json& object, const char* key, const std::string& at, float& out) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return true;
        }
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Fail(at + "." + key, "expected a number");
            return false;
        }
        out = it->get<float>();
        return true;
    }

    // Only JSON true and false pass; 0, 1 or "true" in quotes is a fault. An absent key keeps the
    // default already in `out`.
    bool Flag(const nlohmann::json& object, const char* key, const std::string& at, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) {
            return true;
        }
        if (!it->is_boolean()) {
            Fail(at + "." + key, "expected true or false");
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    /// The array under the key (an empty one when absent); nullptr, with an error, when it is something else.
    const nlohmann::json* List(const nlohmann::json& object, const char* key, const std::string& at) {
        // Static because a pointer to it is returned and must stay valid after the call.
        static const nlohmann::json empty = nlohmann::json::array();
        const auto it = object.find(key);
        if (it == object.end()) {
            return &empty;
        }
        if (!it->is_array()) {
            // At the top level `at` is empty, and the place is then the bare key without a leading
            // dot.
            Fail(at.empty() ? key : at + "." + key, "expected a list");
            return nullptr;
        }
        return &*it;
    }

private:
    std::string m_File;
    DataErrors* m_Errors;
    // Goes false at the first Fail and is never set back, so Load's result covers the whole
    // document.
    bool m_Clean = true;
};

// Builds the place used in messages: an empty base with "clips" and 2 gives "clips[2]", and that
// as the base with "events" and 0 gives "clips[2].events[0]".
std::string At(const std::string& base, const char* key, size_t index) {
    return (base.empty() ? std::string() : base + ".") + key + "[" + std::to_string(index) + "]";
}

// False means the clip cannot be used and the caller must skip it. A bad event alone is reported
// and left out, and the clip still loads.
bool ReadClip(Reader& reader, const nlohmann::json& entry, const std::string& at, AnimationClip& clip) {
    if (!entry.is_object()) {
        reader.Fail(at, "expected an object");
        return false;
    }
    if (!reader.Text(entry, "name", at, clip.name, true)) {
        return false;
    }
    // Checked by hand because the length is required, while Reader::Number accepts an absent key.
    const auto length = entry.find("length");
    if (length == entry.end() || !length->is_number() || !std::isfinite(length->get<double>()) ||
        length->get<double>() < 0.0) {
        reader.Fail(at + ".length", "expected the clip's length in seconds, 0 or more");
        return false;
    }
    clip.length = length->get<float>();
    if (!reader.Flag(entry, "loop", at, clip.loop)) {
        return false;
    }
    const nlohmann::json* events = reader.List(entry, "events", at);
    if (!events) {
        return false;
    }
    for (size_t i = 0; i < events->size(); ++i) {
        const nlohmann::json& e = (*events)[i];
        const std::string eat = At(at, "events", i);
        AnimationEvent event;
        if (!e.is_object()) {
            reader.Fail(eat, "expected an object");
            continue;
        }
        if (!reader.Text(e, "function", eat, event.functionName, true) || !reader.Number(e, "time", eat, event.time) ||
            !reader.Text(e, "string", eat, event.stringParameter, false) ||
            !reader.Number(e, "float", eat, event.floatParameter)) {
            continue;
        }
        // Read apart from the other numbers because Reader::Number yields a float, which cannot
        // hold every int exactly, and would also let a fraction such as 1.5 through.
        if (const auto value = e.find("int"); value != e.end()) {
            if (!value->is_number_integer()) {
                reader.Fail(eat + ".int", "expected a whole number");
                continue;
            }
            event.intParameter = value->get<int>();
        }
        // Both ends count: in a clip of length 2, events at 0 and at 2 are kept and one at 2.5 is
        // refused. This needs clip.length, so the length is read before the events.
        if (event.time < 0.0f || event.time > clip.length) {
            reader.Fail(eat + ".time", "expected a time within the clip, 0 to its length");
            continue;
        }
        clip.events.push_back(std::move(event));
    }
    clip.SortEvents();
    return true;
}

// The match is exact, so "ifNot" is known and "ifnot" is not. On false `mode` keeps its old value.
bool ReadMode(const std::string& text, AnimatorConditionMode& mode) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
        {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
        {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
    for (const auto& [name, value] : kModes) {
        if (text == name) {
            mode = value;
            return true;
        }
    }
    return false;
}

} // namespace

// JSON null clears the field, while a wrong type or an unknown name adds an error and leaves `out`
// as it was.
void FieldCodec<AnimatorControllerPtr>::Read(const nlohmann::json& value, AnimatorControllerPtr& out,
                                             FieldReadContext& context, const DataPlace& place) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_string()) {
        context.errors.Add(place, "expected AnimatorController, not " + DescribeJsonValue(value));
        return;
    }
    AnimatorControllerPtr controller =
        Engine::Current().System<AnimationSystem>().FindController(value.get<std::string>());
    if (!controller) {
        context.errors.Add(place, "unknown AnimatorController " + value.dump());
        return;
    }
    out = std::move(controller);
}

// Files load in the order the folder lists them, into the same two maps. A controller can
// therefore use clips from its own file or an earlier one, but a clip that only a later file
// defines is still unknown to it.
void AnimationSystem::LoadTables(const DataFolder& folder, DataErrors& errors) {
    for (const std::string& file : folder.List(kFolder, ".json")) {
        if (const auto document = folder.ReadJson(file, errors)) {
            Load(*document, DataFolder::DisplayName(file), &errors);
        }
    }
    // Runs after the last file, so the catalogue gets one entry for each clip held, with its
    // length.
    AssetCatalog& assets = Engine::Current().System<AssetCatalog>();
    for (const auto& [name, clip] : m_Clips) {
        assets.Add("AnimationClip", name, {{"length", clip->length}});
    }
}

// True only when no fault was found. False does not mean that nothing was loaded: the clips and
// controllers that could be read stay in the maps.
bool AnimationSystem::Load(const nlohmann::json& document, std::string_view file, DataErrors* errors) {
    Reader reader(file, errors);
    if (!document.is_object()) {
        reader.Fail("(top)", "expected an object with \"clips\" and \"controllers\"");
        return false;
    }
    // An unknown key, such as a misspelt "clip", is reported instead of silently ignored, and the
    // known keys are still read.
    for (const auto& [key, value] : document.items()) {
        if (key != "clips" && key != "controllers") {
            reader.Fail(key, "unknown key \"" + key + "\" (a table has \"clips\" and \"controllers\")");
        }
    }
    // Must come before the controllers, whose states call FindClip. If "clips" is not a list, the
    // controllers are still read, and their clip names can then match only clips loaded earlier.
    if (const nlohmann::json* clips = reader.List(document, "clips", "")) {
        for (size_t i = 0; i < clips->size(); ++i) {
            AnimationClip clip;
            const std::string at = At("", "clips", i);
            if (!ReadClip(reader, (*clips)[i], at, clip)) {
                continue;
            }
            // The first definition wins. AddClip itself would replace the stored clip, so the
            // duplicate has to be stopped here; the controllers below are guarded in the same way.
            if (m_Clips.count(clip.name) != 0) {
                reader.Fail(at + ".name", "the clip \"" + clip.name + "\" is already defined");
                continue;
            }
            AddClip(std::move(clip));
        }
    }
    const nlohmann::json* controllers = reader.List(document, "controllers", "");
    if (!controllers) {
        return false;
    }
    for (size_t c = 0; c < controllers->size(); ++c) {
        const nlohmann::json& entry = (*controllers)[c];
        const std::string at = At("", "controllers", c);
        AnimatorController controller;
        if (!entry.is_object()) {
            reader.Fail(at, "expected an object");
            continue;
        }
        if (!reader.Text(entry, "name", at, controller.name, true)) {
            continue;
        }
        if (m_Controllers.count(controller.name) != 0) {
            reader.Fail(at + ".name", "the controller \"" + controller.name + "\" is already defined");
            continue;
        }
        // Parameters are read before layers whatever their order in the JSON, because speed
        // parameters and conditions are checked against them.
        if (const nlohmann::json* parameters = reader.List(entry, "parameters", at)) {
            for (size_t p = 0; p < parameters->size(); ++p) {
                const nlohmann::json& pe = (*parameters)[p];
                const std::string pat = At(at, "parameters", p);
                AnimatorParameter parameter;
                std::string type;
                if (!pe.is_object()) {
                    reader.Fail(pat, "expected an object");
                    continue;
                }
                if (!reader.Text(pe, "name", pat, parameter.name, true) || !reader.Text(pe, "type", pat, type, true)) {
                    continue;
                }
                if (controller.FindParameter(parameter.name) >= 0) {
                    reader.Fail(pat + ".name", "the parameter \"" + parameter.name + "\" is already defined");
                    continue;
                }
                // The default is optional and must suit the kind: a float takes 2 or 2.5, an int
                // takes 2 but not 2.5, and a trigger takes none at all.
                const auto value = pe.find("default");
                const bool hasValue = value != pe.end();
                if (type == "float" && (!hasValue || value->is_number())) {
                    parameter.type = AnimatorParameterType::Float;
                    parameter.defaultFloat = hasValue ? value->get<float>() : 0.0f;
                } else if (type == "int" && (!hasValue || value->is_number_integer())) {
                    parameter.type = AnimatorParameterType::Int;
                    parameter.defaultInt = hasValue ? value->get<int>() : 0;
                } else if (type == "bool" && (!hasValue || value->is_boolean())) {
                    parameter.type = AnimatorParameterType::Bool;
                    parameter.defaultBool = hasValue && value->get<bool>();
                } else if (type == "trigger" && !hasValue) {
                    // The branches after this one only sort out the message: an unknown kind is
                    // reported at ".type", and a known kind with an unsuitable default at
                    // ".default".
                    parameter.type = AnimatorParameterType::Trigger;
                } else if (type != "float" && type != "int" && type != "bool" && type != "trigger") {
                    reader.Fail(pat + ".type", "unknown kind \"" + type + "\" (float, int, bool or trigger)");
                    continue;
                } else {
                    reader.Fail(pat + ".default", "expected a default of the kind " + type);
                    continue;
                }
                controller.parameters.push_back(std::move(parameter));
            }
        }
        // A "layers" value that is not a list drops the whole controller, whereas bad "parameters"
        // only leave it without parameters. An absent key gives an empty list and the controller
        // is kept.
        const nlohmann::json* layers = reader.List(entry, "layers", at);
        if (!layers) {
            continue;
        }
        for (size_t l = 0; l < layers->size(); ++l) {
            const nlohmann::json& le = (*layers)[l];
            const std::string lat = At(at, "layers", l);
            AnimatorLayer layer;
            if (!le.is_object()) {
                reader.Fail(lat, "expected an object");
                continue;
            }
            // The results are ignored on purpose of keeping the layer: a bad name or weight is
            // reported and the field keeps its default.
            reader.Text(le, "name", lat, layer.name, false);
            reader.Number(le, "weight", lat, layer.defaultWeight);
            if (const nlohmann::json* states = reader.List(le, "states", lat)) {
                for (size_t s = 0; s < states->size(); ++s) {
                    const nlohmann::json& se = (*states)[s];
                    const std::string sat = At(lat, "states", s);
                    AnimatorState state;
                    std::string clip;
                    if (!se.is_object()) {
                        reader.Fail(sat, "expected an object");
                        continue;
                    }
                    if (!reader.Text(se, "name", sat, state.name, true) || !reader.Text(se, "clip", sat, clip, false) ||
                        !reader.Number(se, "speed", sat, state.speed) ||
                        !reader.Text(se, "speedParameter", sat, state.speedParameter, false)) {
                        continue;
                    }
                    // States are referred to by name in defaultState and in transitions, so a name
                    // must be unique within its layer; the first one is kept.
                    if (layer.FindState(state.name) >= 0) {
                        reader.Fail(sat + ".name", "the state \"" + state.name + "\" is already defined");
                        continue;
                    }
                    if (!clip.empty()) {
                        state.clip = FindClip(clip);
                        // The state is kept without a clip. Dropping it would also make each
                        // transition that names it report an unknown state.
                        if (!state.clip) {
                            reader.Fail(sat + ".clip", "unknown clip \"" + clip + "\"");
                        }
                    }
                    if (!state.speedParameter.empty()) {
                        const int p = controller.FindParameter(state.speedParameter);
                        // The sign is tested before the index is used. A parameter that exists but
                        // is not a float is refused too, and the state then keeps only its plain
                        // speed.
                        if (p < 0 ||
                            controller.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
                            reader.Fail(sat + ".speedParameter",
                                        "unknown float parameter \"" + state.speedParameter + "\"");
                            state.speedParameter.clear();
                        }
                    }
                    layer.states.push_back(std::move(state));
                }
            }
            // Needs the finished state list, so it comes after the states. An unknown name is
            // blanked and the layer stays; an absent one is not a fault.
            if (reader.Text(le, "defaultState", lat, layer.defaultState, false) && !layer.defaultState.empty() &&
                layer.FindState(layer.defaultState) < 0) {
                reader.Fail(lat + ".defaultState", "unknown state \"" + layer.defaultState + "\"");
                layer.defaultState.clear();
            }
            const nlohmann::json* transitions = reader.List(le, "transitions", lat);
            // A null list, already reported by List, gives no rounds, and the layer is still added
            // with its states.
            for (size_t t = 0; transitions && t < transitions->size(); ++t) {
                const nlohmann::json& te = (*transitions)[t];
                const std::string tat = At(lat, "transitions", t);
                AnimatorTransition transition;
                if (!te.is_object()) {
                    reader.Fail(tat, "expected an object");
                    continue;
                }
                if (!reader.Text(te, "from", tat, transition.from, false) ||
                    !reader.Text(te, "to", tat, transition.to, true) ||
                    !reader.Flag(te, "toSelf", tat, transition.canTransitionToSelf)) {
                    continue;
                }
                // "Any" and an absent "from" both become an empty source, which skips the state
                // lookup below. A state that is itself called "Any" therefore cannot be named as a
                // source.
                if (transition.from == "Any") {
                    transition.from.clear();
                }
                if (!transition.from.empty() && layer.FindState(transition.from) < 0) {
                    reader.Fail(tat + ".from", "unknown state \"" + transition.from + "\"");
                    continue;
                }
                if (layer.FindState(transition.to) < 0) {
                    reader.Fail(tat + ".to", "unknown state \"" + transition.to + "\"");
                    continue;
                }
                // Number also returns true for an absent key, so without this test each transition
                // would be marked as having an exit time.
                if (te.contains("exitTime")) {
                    transition.hasExitTime = reader.Number(te, "exitTime", tat, transition.exitTime);
                    if (!transition.hasExitTime) {
                        continue;
                    }
                }
                // One bad condition drops the whole transition, since keeping it would leave fewer
                // conditions than the table asks for. The remaining conditions are still read so
                // that their faults are reported as well.
                bool good = true;
                const nlohmann::json* conditions = reader.List(te, "conditions", tat);
                for (size_t k = 0; conditions && k < conditions->size(); ++k) {
                    const nlohmann::json& ce = (*conditions)[k];
                    const std::string cat = At(tat, "conditions", k);
                    AnimatorCondition condition;
                    std::string mode;
                    if (!ce.is_object() || !reader.Text(ce, "parameter", cat, condition.parameter, true) ||
                        !reader.Number(ce, "threshold", cat, condition.threshold)) {
                        // Text and Number report their own faults, but for a non-object neither
                        // was called, so the message is added here.
                        if (!ce.is_object()) {
                            reader.Fail(cat, "expected an object");
                        }
                        good = false;
                        continue;
                    }
                    const int p = controller.FindParameter(condition.parameter);
                    if (p < 0) {
                        reader.Fail(cat + ".parameter", "unknown parameter \"" + condition.parameter + "\"");
                        good = false;
                        continue;
                    }
                    const AnimatorParameterType type = controller.parameters[static_cast<size_t>(p)].type;
                    const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                    if (!reader.Text(ce, "mode", cat, mode, false)) {
                        good = false;
                        continue;
                    }
                    // The default follows the kind of parameter: {"parameter": "Speed",
                    // "threshold": 0.1} on a float means greater than 0.1, while a bool or trigger
                    // without a mode gets "if".
                    if (mode.empty()) {
                        mode = flag ? "if" : "greater";
                    }
                    if (!ReadMode(mode, condition.mode)) {
                        reader.Fail(cat + ".mode", "unknown mode \"" + mode + "\"");
                        good = false;
                        continue;
                    }
                    const bool flagMode =
                        condition.mode == AnimatorConditionMode::If || condition.mode == AnimatorConditionMode::IfNot;
                    // "if" and "ifNot" go only with bools and triggers, the four comparing modes
                    // only with floats and ints. So "less" on a bool is refused, as is "if" on an
                    // int.
                    if (flag != flagMode) {
                        reader.Fail(cat + ".mode", "the mode \"" + mode + "\" does not suit the parameter \"" +
                                                       condition.parameter + "\"");
                        good = false;
                        continue;
                    }
                    transition.conditions.push_back(std::move(condition));
                }
                // `conditions` is null when the key held something other than a list, and the
                // transition is then dropped. An absent key gives an empty list, so a transition
                // without conditions is kept.
                if (good && conditions) {
                    layer.transitions.push_back(std::move(transition));
                }
            }
            controller.layers.push_back(std::move(layer));
        }
        // Reached even when parts of the controller were faulty, so it can be found by name with
        // what remained; Load still returns false.
        AddController(std::move(controller));
    }
    return reader.clean();
}

// Sorts by itself, so a caller need not. A clip already stored under the name is replaced in the
// map, while holders of the old pointer keep the old clip.
AnimationClipPtr AnimationSystem::AddClip(AnimationClip clip) {
    clip.SortEvents();
    auto made = std::make_shared<const AnimationClip>(std::move(clip));
    // The key is read from `made`, because `clip` has been moved from.
    m_Clips[made->name] = made;
    return made;
}

AnimationClipPtr AnimationSystem::FindClip(std::string_view name) const {
    const auto it = m_Clips.find(name);
    return it == m_Clips.end() ? nullptr : it->second;
}

// Resolve has to run before the controller becomes const, as it is shared and can no longer be
// changed through the pointer afterwards.
AnimatorControllerPtr AnimationSystem::AddController(AnimatorController controller) {
    controller.Resolve();
    auto made = std::make_shared<const AnimatorController>(std::move(controller));
    m_Controllers[made->name] = made;
    return made;
}

AnimatorControllerPtr AnimationSystem::FindController(std::string_view name) const {
    const auto it = m_Controllers.find(name);
    return it == m_Controllers.end() ? nullptr : it->second;
}

// A slot of 0 or more means the animator is already in the list, so a second call does nothing.
// The list holds plain pointers and owns nothing: an animator must be unregistered before it is
// destroyed.
void AnimationSystem::Register(Animator& animator) {
    if (animator.m_Slot >= 0) {
        return;
    }
    animator.m_Slot = static_cast<int>(m_Active.size());
    m_Active.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    if (animator.m_Slot < 0) {
        return;
    }
    // Leaves a hole instead of erasing, because AfterUpdate may be walking the list and the other
    // slots must stay right. With A, B, C in slots 0, 1, 2, removing B gives A, null, C, and C
    // keeps slot 2 until the next AfterUpdate makes it 1.
    m_Active[static_cast<size_t>(animator.m_Slot)] = nullptr;
    animator.m_Slot = -1;
    m_HasHoles = true;
}

size_t AnimationSystem::activeCount() const {
    // The size alone would be too high, since holes stay in the list until the next AfterUpdate.
    return static_cast<size_t>(std::count_if(m_Active.begin(), m_Active.end(), [](Animator* a) { return a; }));
}

void AnimationSystem::AfterUpdate(Engine& engine) {
    // Holes are closed here, before the loop, when no index into the list is in use. Erasing keeps
    // the order, and the slots must be renumbered at once, or a later Unregister would null the
    // wrong entry.
    if (m_HasHoles) {
        std::erase(m_Active, nullptr);
        for (size_t i = 0; i < m_Active.size(); ++i) {
            m_Active[i]->m_Slot = static_cast<int>(i);
        }
        m_HasHoles = false;
    }
    const Clock& clock = engine.time();
    const float scaled = clock.deltaTime();
    const float unscaled = clock.unscaledDeltaTime();
    // Index loop up to the count at the start: animators enabled by an event handler wait for the next frame.
    const size_t count = m_Active.size();
    for (size_t i = 0; i < count; ++i) {
        Animator* animator = m_Active[i];
        // An animator unregistered earlier in this same pass, for instance by another one's event
        // handler, has left a null here.
        if (!animator) {
            continue;
        }
        // The choice is made for each animator in each frame, so a changed update mode takes
        // effect at its next advance.
        const float dt = animator->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled;
        engine.Guard(*animator, "Animator update", [&] { animator->Advance(dt); });
    }
}

} // namespace kindling
