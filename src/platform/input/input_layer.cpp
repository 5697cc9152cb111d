/*
 * Turns key states and device values into per-frame input, and offers it through static calls on
 * the current engine. Devices write into m_Device and into each axis's device value at any time;
 * BeginFrame copies the keys into m_Held, keeps the last frame's in m_Previous, and computes the
 * raw and smoothed axis values. Key and axis queries read just these results, so they stay the
 * same until the next BeginFrame. m_Definitions and m_States run in parallel by index, which is
 * why SetAxes replaces both together.
 */
#include "platform/input/input_layer.h"

#include "platform/data/data_folder.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/math/mathf.h"

#include <cmath>
#include <stdexcept>

namespace kindling {

namespace {

std::vector<AxisDefinition> StandardAxes() {
    std::vector<AxisDefinition> axes(5);
    axes[0].name = "Horizontal";
    axes[0].positive = KeyCode::D;
    axes[0].negative = KeyCode::A;
    axes[0].altPositive = KeyCode::RightArrow;
    axes[0].altNegative = KeyCode::LeftArrow;
    axes[1].name = "Vertical";
    axes[1].positive = KeyCode::W;
    axes[1].negative = KeyCode::S;
    axes[1].altPositive = KeyCode::UpArrow;
    axes[1].altNegative = KeyCode::DownArrow;
    // The mouse axes have no keys and take their value from the device alone. A dead zone of 0
    // lets the smallest motion through.
    for (size_t i = 2; i < 5; ++i) {
        axes[i].name = i == 2 ? "Mouse X" : i == 3 ? "Mouse Y" : "Mouse ScrollWheel";
        axes[i].smoothed = false;
        axes[i].dead = 0.0f;
    }
    return axes;
}

InputLayer& Layer() {
    return Engine::Current().System<InputLayer>();
}

} // namespace

std::span<const EnumName> EnumNamesOf(CursorLockMode) {
    // Static, because the returned span only points at the array.
    static constexpr EnumName kNames[] = {{"None", 0}, {"Locked", 1}, {"Confined", 2}};
    return kNames;
}

void AxisDefinition::DescribeFields(RecordFields<AxisDefinition>& fields) {
    fields.Field("name", &AxisDefinition::name)
        .Field("positive", &AxisDefinition::positive)
        .Field("negative", &AxisDefinition::negative)
        .Field("altPositive", &AxisDefinition::altPositive)
        .Field("altNegative", &AxisDefinition::altNegative)
        .Field("gravity", &AxisDefinition::gravity)
        .Field("sensitivity", &AxisDefinition::sensitivity)
        .Field("dead", &AxisDefinition::dead)
        .Field("snap", &AxisDefinition::snap)
        .Field("smoothed", &AxisDefinition::smoothed);
}

InputLayer::InputLayer(Engine&) {
    // Starts with a usable set, which stays in force unless LoadAxes or SetAxes replaces it.
    SetAxes(StandardAxes());
}

InputLayer::~InputLayer() = default;

// All or nothing: a missing file, an unreadable one or one with any reported error leaves the
// current axes untouched.
void InputLayer::LoadAxes(const DataFolder& folder, DataErrors& errors) {
    if (!folder.Contains(kAxesFile)) {
        return;
    }
    const auto document = folder.ReadJson(kAxesFile, errors);
    if (!document) {
        return;
    }
    const DataPlace file(DataFolder::DisplayName(kAxesFile));
    if (!document->is_object() || !document->contains("axes") || document->size() != 1) {
        errors.Add(file, "expected an object with only a list \"axes\"");
        return;
    }
    std::vector<AxisDefinition> axes;
    FieldReadContext context{errors};
    // The list may already hold errors from other files, so only reports added from here on block
    // the new axes.
    const size_t before = errors.reports();
    ReadFieldValue((*document)["axes"], axes, context, file.Field("axes"));
    for (size_t i = 0; i < axes.size(); ++i) {
        const DataPlace at = file.Field("axes").Index(i);
        if (axes[i].name.empty()) {
            errors.Add(at, "an axis needs a \"name\"");
        }
        // Compares with earlier entries only, so a pair is reported once, at the later one. Empty
        // names are skipped, having been reported above.
        for (size_t j = 0; j < i; ++j) {
            if (!axes[i].name.empty() && axes[j].name == axes[i].name) {
                errors.Add(at.Field("name"), "duplicate axis \"" + axes[i].name + "\"");
            }
        }
    }
    if (errors.reports() == before) {
        SetAxes(std::move(axes));
    }
}

void InputLayer::SetAxes(std::vector<AxisDefinition> axes) {
    m_Definitions = std::move(axes);
    // Starts every axis from zero, including the device values set so far.
    m_States.assign(m_Definitions.size(), AxisState{});
}

// Returns the first match or -1; the index is good for m_States as well.
int InputLayer::FindAxis(std::string_view name) const {
    for (size_t i = 0; i < m_Definitions.size(); ++i) {
        if (m_Definitions[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void InputLayer::NoSuchAxis(std::string_view name) const {
    throw std::invalid_argument("Input Axis " + std::string(name) + " is not setup.");
}

float InputLayer::GetAxis(std::string_view name) const {
    const int index = FindAxis(name);
    if (index < 0) {
        NoSuchAxis(name);
    }
    return m_States[static_cast<size_t>(index)].value;
}

float InputLayer::GetAxisRaw(std::string_view name) const {
    const int index = FindAxis(name);
    if (index < 0) {
        NoSuchAxis(name);
    }
    return m_States[static_cast<size_t>(index)].raw;
}

void InputLayer::SetKey(KeyCode key, bool held) {
    const int code = static_cast<int>(key);
    // Code 0 and codes out of range are ignored, just as Bit reads them as not held.
    if (code > 0 && code < kKeyCodeCount) {
        m_Device.set(static_cast<size_t>(code), held);
    }
}

bool InputLayer::SetAxisValue(std::string_view name, float value) {
    const int index = FindAxis(name);
    if (index < 0) {
        return false;
    }
    // NaN would slip through the dead zone test, as comparisons with it are false, and spoil the
    // sums. The value stays until the next call, so a device reporting motion has to write 0 when
    // the motion ends.
    m_States[static_cast<size_t>(index)].device = std::isfinite(value) ? value : 0.0f;
    return true;
}

void InputLayer::BeginFrame(Engine& engine) {
    if (m_Backend) {
        // Sampled before the copies below, so what the backend sets counts in this same frame.
        m_Backend->Sample(engine, *this);
    }
    // The order matters: copying m_Device first would make both sets equal, and no key would ever
    // read as gone down or up.
    m_Previous = m_Held;
    m_Held = m_Device;
    // Unscaled time, so axes keep moving while the time scale is 0.
    const float dt = engine.time().unscaledDeltaTime();
    for (size_t i = 0; i < m_Definitions.size(); ++i) {
        const AxisDefinition& axis = m_Definitions[i];
        AxisState& state = m_States[i];
        float keys = 0.0f;
        // The main and the alternative key together still count as 1; opposite keys cancel out to
        // 0.
        if (GetKey(axis.positive) || GetKey(axis.altPositive)) {
            keys += 1.0f;
        }
        if (GetKey(axis.negative) || GetKey(axis.altNegative)) {
            keys -= 1.0f;
        }
        const float device = std::fabs(state.device) < axis.dead ? 0.0f : state.device;
        state.raw = keys + device;
        if (!axis.smoothed) {
            state.value = state.raw;
            continue;
        }
        // A key plus a full stick gives a raw value of 2; the smoothed value stays within -1 to 1.
        const float target = Mathf::Clamp(state.raw, -1.0f, 1.0f);
        // Only a real change of side snaps: at 0.5 with the raw value at -1, the value drops to 0
        // and then moves toward -1 in the same frame.
        if (axis.snap && target != 0.0f && state.value != 0.0f && (target > 0.0f) != (state.value > 0.0f)) {
            state.value = 0.0f;
        }
        // With sensitivity 3 and a frame of 0.02 s the step is 0.06, so a held key takes 17 frames
        // from 0 to 1.
        state.value = target != 0.0f ? Mathf::MoveTowards(state.value, target, axis.sensitivity * dt)
                                     : Mathf::MoveTowards(state.value, 0.0f, axis.gravity * dt);
    }
}

float Input::GetAxis(std::string_view name) {
    return Layer().GetAxis(name);
}
float Input::GetAxisRaw(std::string_view name) {
    return Layer().GetAxisRaw(name);
}
bool Input::GetKey(KeyCode key) {
    return Layer().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Layer().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Layer().GetKeyUp(key);
}
bool Input::GetMouseButton(int button) {
    // The range is checked before the cast, as a number outside 0 to 6 would address some other
    // key. The buttons have to follow Mouse0 in order.
    return button >= 0 && button < 7 &&
           Layer().GetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 7 &&
           Layer().GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 7 &&
           Layer().GetKeyUp(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button));
}
bool Input::anyKey() {
    // Mouse buttons count too, since they share the key set.
    return Layer().anyKey();
}
Vector3 Input::mousePosition() {
    return Layer().mousePosition();
}

CursorLockMode Cursor::lockState() {
    return Layer().lockState();
}
// Stores the mode in the layer, where lockState reads it back.
void Cursor::SetLockState(CursorLockMode mode) {
    Layer().SetLockState(mode);
}
bool Cursor::visible() {
    return Layer().cursorVisible();
}
void Cursor::SetVisible(bool visible) {
    Layer().SetCursorVisible(visible);
}

} // namespace kindling
