/*
 * Tells the data layer how an input set is laid out: the names its enums go by and the fields of a
 * set, its buttons and its axes. InputData::DescribeFields names the two lists, whose entries are
 * described by the Button and Axis versions.
 */
#include "player/input_data.h"

#include "platform/data/field_table.h"

namespace kindling {

namespace ET {

// The unnamed argument only picks the overload by its type. The table is static because the
// returned span points into it.
std::span<const EnumName> EnumNamesOf(InputType) {
    static constexpr EnumName kNames[] = {{"Standalone", 0}, {"Mobile", 1}};
    return kNames;
}

std::span<const EnumName> EnumNamesOf(StandaloneAxisType) {
    static constexpr EnumName kNames[] = {{"Native", 0}, {"Custom", 1}};
    return kNames;
}

std::span<const EnumName> EnumNamesOf(InputMode) {
    static constexpr EnumName kNames[] = {{"Buttons", 0}, {"Axes", 1}};
    return kNames;
}

} // namespace ET

// Being a member lets this reach the private fields.
void InputData::Button::DescribeFields(RecordFields<Button>& fields) {
    fields.Field("m_ButtonName", &Button::m_ButtonName).Field("m_Key", &Button::m_Key);
}

void InputData::Axis::DescribeFields(RecordFields<Axis>& fields) {
    fields.Field("m_AxisName", &Axis::m_AxisName)
        .Field("m_Normalize", &Axis::m_Normalize)
        .Field("m_AxisType", &Axis::m_AxisType)
        .Field("m_NativeAxisName", &Axis::m_NativeAxisName)
        .Field("m_PositiveKey", &Axis::m_PositiveKey)
        .Field("m_NegativeKey", &Axis::m_NegativeKey);
}

void InputData::DescribeFields(RecordFields<InputData>& fields) {
    fields.Field("m_InputType", &InputData::m_InputType)
        .Field("m_Buttons", &InputData::m_Buttons)
        .Field("m_Axes", &InputData::m_Axes);
}

} // namespace kindling
