/*
 * Answers axis and button queries by name from m_InputData, reading the actual keys and axes from
 * the InputLayer, and loads the shipped set. LoadInputSet puts a checked set into the
 * GameRegistry, ShippedInputSet finds it there and Awake copies it, so loading must come before
 * Awake for a manager to receive it. Axis queries go through ReadAxis, which logs what is missing;
 * button queries are const and stay silent.
 */
#include "player/input_manager.h"

#include "events/game_registry.h"
#include "platform/data/data_folder.h"
#include "platform/engine/log.h"
#include "platform/input/input_layer.h"
#include "player/player_input_handler.h"

#include <algorithm>
#include <memory>

namespace kindling {

namespace {

InputLayer& Layer() {
    return Engine::Current().System<InputLayer>();
}

} // namespace

// One non-empty list is enough to keep the shipped set out: a manager holding a single button and
// no axes gets no shipped axes either.
void InputManager::Awake() {
    if (!m_InputData.m_Buttons.empty() || !m_InputData.m_Axes.empty()) {
        return;
    }
    if (const kindling::InputData* shipped = ShippedInputSet()) {
        // A copy, so adding to or clearing this manager's lists leaves the registry's set as it
        // was.
        m_InputData = *shipped;
    }
}

void InputManager::SetInputData(kindling::InputData data) {
    m_InputData = std::move(data);
    // The reports were about the old set. A name the new set also lacks is logged once more.
    m_Reported.clear();
}

// Entries after the first of a name are never reached. The pointer leads into the vector, so
// AddAxis, Clear, ClearAll or SetInputData can leave it dangling; use it at once and don't store
// it.
const InputManager::Axis* InputManager::FindAxis(std::string_view name) const {
    for (const Axis& axis : m_InputData.m_Axes) {
        if (axis.AxisName() == name) {
            return &axis;
        }
    }
    return nullptr;
}

const InputManager::Button* InputManager::FindButton(std::string_view name) const {
    for (const Button& button : m_InputData.m_Buttons) {
        if (button.Name() == name) {
            return &button;
        }
    }
    return nullptr;
}

// The whole message is the key, not the axis name, so one axis can be reported both as absent from
// the set and, later, as naming an axis the layer lacks.
void InputManager::ReportMissing(std::string_view what) {
    if (std::find(m_Reported.begin(), m_Reported.end(), what) != m_Reported.end()) {
        return;
    }
    m_Reported.emplace_back(what);
    Log::Error("InputManager on \"" + name() + "\": " + std::string(what) + "; it reads 0.");
}

// `raw` matters only to a Native axis; a Custom one gives the same value for GetAxis and
// GetAxisRaw.
float InputManager::ReadAxis(std::string_view axisName, bool raw) {
    const Axis* axis = FindAxis(axisName);
    if (!axis) {
        ReportMissing("the axis \"" + std::string(axisName) + "\" is not in the input set");
        return 0.0f;
    }
    float value = 0.0f;
    if (axis->AxisType() == ET::StandaloneAxisType::Native) {
        const InputLayer& layer = Layer();
        // Asked on every read because sets given through SetInputData or AddAxis have not passed
        // the checks of LoadInputSet.
        if (!layer.HasAxis(axis->NativeAxisName())) {
            ReportMissing("the axis \"" + std::string(axisName) + "\" reads \"" + axis->NativeAxisName() +
                          "\", which the touch-controls layer does not have");
            return 0.0f;
        }
        value = raw ? layer.GetAxisRaw(axis->NativeAxisName()) : layer.GetAxis(axis->NativeAxisName());
    }
    if (axis->AxisType() == ET::StandaloneAxisType::Custom) {
        // Only the positive key held gives 1 - 0 = 1, only the negative one 0 - 1 = -1, and both
        // together cancel to 0.
        value += (GetKeyPress(axis->PositiveKey()) ? 1.0f : 0.0f) - (GetKeyPress(axis->NegativeKey()) ? 1.0f : 0.0f);
    }
    if (axis->Normalize() && axis->AxisType() != ET::StandaloneAxisType::Native) {
        value = std::clamp(value, -1.0f, 1.0f);
    }
    return value;
}

float InputManager::GetAxis(std::string_view name) {
    return ReadAxis(name, false);
}

float InputManager::GetAxisRaw(std::string_view name) {
    return ReadAxis(name, true);
}

bool InputManager::GetButton(std::string_view name) const {
    const Button* button = FindButton(name);
    // The null test must come first: it is what makes an unknown name read as not pressed.
    return button && Layer().GetKey(button->Key());
}

bool InputManager::GetButtonDown(std::string_view name) const {
    const Button* button = FindButton(name);
    return button && Layer().GetKeyDown(button->Key());
}

bool InputManager::GetButtonUp(std::string_view name) const {
    const Button* button = FindButton(name);
    return button && Layer().GetKeyUp(button->Key());
}

bool InputManager::GetKeyPress(KeyCode key) const {
    return Layer().GetKey(key);
}

void InputManager::Clear(ET::InputMode inputMode) {
    if (inputMode == ET::InputMode::Buttons) {
        m_InputData.m_Buttons.clear();
    } else if (inputMode == ET::InputMode::Axes) {
        m_InputData.m_Axes.clear();
    }
}

void InputManager::ClearAll() {
    m_InputData.m_Buttons.clear();
    m_InputData.m_Axes.clear();
}

// Nothing is cleared first, so a second call adds duplicates, and entries already in the list win
// over defaults of the same name. Call Clear for the same mode beforehand to replace them.
void InputManager::SetupDefaults(ET::InputType inputType, ET::InputMode inputMode) {
    using ET::StandaloneAxisType;
    if (inputMode == ET::InputMode::Buttons) {
        AddButton(Button("Sprint", KeyCode::LeftShift));
        AddButton(Button("Attack", KeyCode::Mouse0));
        AddButton(Button("Jump", KeyCode::Space));
        AddButton(Button("Crouch", KeyCode::C));
        AddButton(Button("Reload", KeyCode::R));
        AddButton(Button("Map", KeyCode::M));
    } else if (inputMode == ET::InputMode::Axes) {
        if (inputType == ET::InputType::Standalone) {
            AddAxis(Axis("Horizontal Axis", StandaloneAxisType::Native, "Horizontal"));
            AddAxis(Axis("Vertical Axis", StandaloneAxisType::Native, "Vertical"));
            AddAxis(Axis("Mouse X", StandaloneAxisType::Native, "Mouse X"));
            AddAxis(Axis("Mouse Y", StandaloneAxisType::Native, "Mouse Y"));
        } else if (inputType == ET::InputType::Mobile) {
            AddAxis(Axis("Movement Axis", StandaloneAxisType::Custom));
        }
    }
}

// The first registered set wins. The pointer is borrowed: it stays valid only as long as
// something, such as the registry, still owns the set.
const kindling::InputData* InputManager::ShippedInputSet() {
    const auto sets = GameRegistry::Current().LoadAllResources<kindling::InputData>();
    return sets.empty() ? nullptr : sets.front().get();
}

// All or nothing: the set is registered only if reading and every check pass. The layer must
// already have its axes and touch controls, since the set is checked against them.
void InputManager::LoadInputSet(Engine& engine, const DataFolder& folder, DataErrors& errors) {
    if (!folder.Contains(kInputSetFile)) {
        return; // no shipped set: input managers keep what they are given
    }
    const auto document = folder.ReadJson(kInputSetFile, errors);
    if (!document) {
        return;
    }
    const DataPlace file(DataFolder::DisplayName(kInputSetFile));
    // `errors` may already hold entries from other data, so success means that the count has not
    // grown: 2 before and 2 after is a pass.
    const size_t before = errors.count();
    auto data = std::make_shared<kindling::InputData>();
    FieldReadContext context{errors};
    ReadFieldValue(*document, *data, context, file);
    // The checks below would judge half-read data and pile up misleading errors.
    if (errors.count() != before) {
        return;
    }
    const InputLayer& layer = engine.System<InputLayer>();
    for (size_t i = 0; i < data->m_Axes.size(); ++i) {
        const Axis& axis = data->m_Axes[i];
        if (axis.AxisType() == ET::StandaloneAxisType::Native && !layer.HasAxis(axis.NativeAxisName())) {
            errors.Add(file.Field("m_Axes").Index(i).Field("m_NativeAxisName"),
                       "the touch-controls layer has no axis \"" + axis.NativeAxisName() + "\"");
        }
    }
    // `of` picks the value to compare from an entry. The name getters passed below spell out a
    // reference return type, as a plain lambda would copy each string.
    auto has = [](const auto& list, const auto& wanted, auto of) {
        return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return of(entry) == wanted; });
    };
    // The loop goes on after a missing name, so one load reports them all.
    for (const char* name : PlayerInputHandler::kButtonNames) {
        if (!has(data->m_Buttons, std::string_view(name),
                 [](const Button& b) -> const std::string& { return b.Name(); })) {
            errors.Add(file.Field("m_Buttons"), "the player input handler reads the button \"" + std::string(name) +
                                                    "\", which the set does not define");
        }
    }
    for (const char* name : PlayerInputHandler::kAxisNames) {
        if (!has(data->m_Axes, std::string_view(name),
                 [](const Axis& a) -> const std::string& { return a.AxisName(); })) {
            errors.Add(file.Field("m_Axes"), "the player input handler reads the axis \"" + std::string(name) +
                                                 "\", which the set does not define");
        }
    }
    // The on-screen controls stand for keys and axes of this set: each must reach an input the set names.
    const auto& touch = layer.touchControls().controls();
    for (size_t i = 0; i < touch.size(); ++i) {
        const TouchControl& control = touch[i];
        const DataPlace at = DataPlace(DataFolder::DisplayName(TouchControls::kFile)).Field("controls").Index(i);
        if (control.kind == TouchControlKind::Button) {
            if (!has(data->m_Buttons, control.key, [](const Button& b) { return b.Key(); })) {
                errors.Add(at.Field("key"), "no button of the input set reads the key \"" +
                                                std::string(KeyCodeName(control.key)) + "\"");
            }
            // A button control is judged by its key alone; the axis names below matter only to the
            // other kinds.
            continue;
        }
        // Both directions of the control must be read. Only Native axes count, since a Custom axis
        // reads keys and ignores its m_NativeAxisName.
        for (const std::string* axis : {&control.axisX, &control.axisY}) {
            const bool read = std::any_of(data->m_Axes.begin(), data->m_Axes.end(), [&](const Axis& a) {
                return a.AxisType() == ET::StandaloneAxisType::Native && a.NativeAxisName() == *axis;
            });
            if (!read) {
                errors.Add(at, "no axis of the input set reads \"" + *axis + "\"");
            }
        }
    }
    // Also covers the errors added by the checks above, so a faulty set never reaches
    // ShippedInputSet from here.
    if (errors.count() == before) {
        GameRegistry& registry = engine.Extension<GameRegistry>();
        registry.AddResource(std::move(data));
    }
}

} // namespace kindling
