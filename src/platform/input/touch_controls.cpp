/*
 * Loads the on-screen touch controls from a JSON file, finds them by name or by point, and turns a
 * touch on one into input on a layer. Load checks the complete list against the layer's axes
 * before it replaces m_Controls, so Find, At and Touch work on a list that passed every check, or
 * on what was there before.
 */
#include "platform/input/touch_controls.h"

#include "platform/data/data_folder.h"
#include "platform/data/field_codec.h"
#include "platform/input/input_layer.h"

#include <algorithm>

namespace kindling {

// The numbers have to match the values of the TouchControlKind enumerators; the argument only
// selects the overload.
std::span<const EnumName> EnumNamesOf(TouchControlKind) {
    static constexpr EnumName kNames[] = {{"Button", 0}, {"Stick", 1}, {"Pad", 2}};
    return kNames;
}

void TouchControl::DescribeFields(RecordFields<TouchControl>& fields) {
    fields.Field("name", &TouchControl::name)
        .Field("kind", &TouchControl::kind)
        .Field("position", &TouchControl::position)
        .Field("size", &TouchControl::size)
        .Field("key", &TouchControl::key)
        .Field("axisX", &TouchControl::axisX)
        .Field("axisY", &TouchControl::axisY);
}

void TouchControls::Load(const DataFolder& folder, const InputLayer& layer, DataErrors& errors) {
    // A missing file is not an error: the controls simply stay as they are.
    if (!folder.Contains(kFile)) {
        return;
    }
    const auto document = folder.ReadJson(kFile, errors);
    if (!document) {
        return;
    }
    const DataPlace file(DataFolder::DisplayName(kFile));
    // The size test refuses any extra key beside "controls", so a misspelt addition is reported
    // and not ignored.
    if (!document->is_object() || !document->contains("controls") || document->size() != 1) {
        errors.Add(file, "expected an object with only a list \"controls\"");
        return;
    }
    std::vector<TouchControl> controls;
    FieldReadContext context{errors};
    const size_t before = errors.count();
    ReadFieldValue((*document)["controls"], controls, context, file.Field("controls"));
    for (size_t i = 0; i < controls.size(); ++i) {
        const TouchControl& c = controls[i];
        const DataPlace at = file.Field("controls").Index(i);
        if (c.name.empty()) {
            errors.Add(at, "a control needs a \"name\"");
        }
        // Compares with earlier entries only, so the error lands on the later of two equal names.
        for (size_t j = 0; j < i; ++j) {
            if (!c.name.empty() && controls[j].name == c.name) {
                errors.Add(at.Field("name"), "duplicate control \"" + c.name + "\"");
            }
        }
        if (c.kind == TouchControlKind::Button && c.key == KeyCode::None) {
            errors.Add(at.Field("key"), "a button needs a key");
        }
        // A stick or pad drives two axes, and both must exist in the layer.
        if (c.kind != TouchControlKind::Button) {
            for (const auto& [axis, key] : {std::pair{&c.axisX, "axisX"}, std::pair{&c.axisY, "axisY"}}) {
                if (!layer.HasAxis(*axis)) {
                    errors.Add(at.Field(key), "the touch-controls layer has no axis \"" + *axis + "\"");
                }
            }
        }
    }
    // One error from reading or checking keeps the whole new list out.
    if (errors.count() == before) {
        m_Controls = std::move(controls);
    }
}

const TouchControl* TouchControls::Find(std::string_view name) const {
    const auto it =
        std::find_if(m_Controls.begin(), m_Controls.end(), [&](const TouchControl& c) { return c.name == name; });
    return it == m_Controls.end() ? nullptr : &*it;
}

// Searches from the back, so where controls overlap the later one in the file wins. Points on the
// edges count as inside.
const TouchControl* TouchControls::At(Vector2 point) const {
    for (auto it = m_Controls.rbegin(); it != m_Controls.rend(); ++it) {
        const Vector2 end = it->position + it->size;
        if (point.x >= it->position.x && point.x <= end.x && point.y >= it->position.y && point.y <= end.y) {
            return &*it;
        }
    }
    return nullptr;
}

// Returns false only for an unknown name. A button ignores the deflection; other kinds clamp each
// component by itself, so (1.5, -0.2) becomes (1, -0.2), and letting go sets both axes to 0.
bool TouchControls::Touch(InputLayer& layer, std::string_view name, bool held, Vector2 deflection) const {
    const TouchControl* control = Find(name);
    if (!control) {
        return false;
    }
    if (control->kind == TouchControlKind::Button) {
        layer.SetKey(control->key, held);
        return true;
    }
    const Vector2 value =
        held ? Vector2(std::clamp(deflection.x, -1.0f, 1.0f), std::clamp(deflection.y, -1.0f, 1.0f)) : Vector2::zero();
    layer.SetAxisValue(control->axisX, value.x);
    layer.SetAxisValue(control->axisY, value.y);
    return true;
}

} // namespace kindling
