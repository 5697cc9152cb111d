/*
 * Fills the list of on-screen controls from an optional JSON file, all or nothing. Load parses the
 * document through the field table set up by DescribeFields, checks each control by its kind, and
 * swaps the new list in only if no error was added on the way. Axis names are looked up in the
 * engine's InputLayer, so that system must know its axes before Load runs.
 */
#include "platform/input/touch_layout.h"

#include "platform/data/data_folder.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"

namespace kindling {

// The numbers repeat the enumerators' implicit values, so reordering Kind means changing them here
// too.
std::span<const EnumName> EnumNamesOf(TouchControl::Kind) {
    static constexpr EnumName names[] = {{"Button", 0}, {"Stick", 1}, {"Pad", 2}};
    return names;
}

void TouchControl::DescribeFields(RecordFields<TouchControl>& f) {
    f.Field("name", &TouchControl::name)
        .Field("kind", &TouchControl::kind)
        .Field("key", &TouchControl::key)
        .Field("axisX", &TouchControl::axisX)
        .Field("axisY", &TouchControl::axisY)
        .Field("anchor", &TouchControl::anchor)
        .Field("size", &TouchControl::size);
}

void TouchLayout::Load(const DataFolder& folder, DataErrors& errors) {
    if (!folder.Contains(kFile)) {
        return;
    }
    const auto document = folder.ReadJson(kFile, errors);
    if (!document) {
        return;
    }
    const DataPlace file(DataFolder::DisplayName(kFile));
    if (!document->is_object() || !document->contains("controls") || document->size() != 1) {
        errors.Add(file, "expected an object with only a list \"controls\"");
        return;
    }
    std::vector<TouchControl> controls;
    FieldReadContext context{errors};
    // The errors object may already hold entries from other data, so only a rise above this count
    // marks a fault in this file.
    const size_t before = errors.count();
    ReadFieldValue((*document)["controls"], controls, context, file.Field("controls"));
    const InputLayer& input = m_Engine.System<InputLayer>();
    for (size_t i = 0; i < controls.size(); ++i) {
        const TouchControl& c = controls[i];
        const DataPlace at = file.Field("controls").Index(i);
        if (c.name.empty()) {
            errors.Add(at, "a control needs a \"name\"");
        }
        if (c.kind == TouchControl::Kind::Button && c.key == KeyCode::None) {
            errors.Add(at, "a button needs a \"key\"");
        }
        if (c.kind != TouchControl::Kind::Button) {
            for (const auto* axis : {&c.axisX, &c.axisY}) {
                if (!input.HasAxis(*axis)) {
                    errors.Add(at.Field(axis == &c.axisX ? "axisX" : "axisY"), "unknown axis \"" + *axis + "\"");
                }
            }
        }
        // Written as a negated range so that NaN fails too; 0 is refused and 1 passes.
        if (!(c.size > 0.0f && c.size <= 1.0f)) {
            errors.Add(at.Field("size"), "expected a size above 0 and at most 1");
        }
    }
    if (errors.count() == before) {
        m_Controls = std::move(controls);
    }
}

} // namespace kindling
