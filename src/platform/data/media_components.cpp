/*
 * Ties the audio, animation, sky and interface components to designer data. Each DescribeFields
 * function pairs the keys written in data with the members they fill, and RegisterMediaComponents
 * hands the types to the registry, where ObjectBuilder looks them up by name. The DateTime codec,
 * which turns a moment into a list of numbers and back, is here as well.
 */
#include "platform/data/media_components.h"

#include "platform/animation/animation_fields.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_source.h"
#include "platform/data/component_registry.h"
#include "platform/sky/date_time_field.h"
#include "platform/sky/sky.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace kindling {

// The string is the key a designer writes under "fields" and the pointer is the member it fills.
// Changing a string breaks data that already uses it, while a C++ member can be renamed as long as
// its string stays.
void AudioSource::DescribeFields(ComponentFields<AudioSource>& f) {
    f.Field("m_Clip", &AudioSource::m_Clip)
        .Field("m_Volume", &AudioSource::m_Volume)
        .Field("m_Pitch", &AudioSource::m_Pitch)
        .Field("m_Loop", &AudioSource::m_Loop)
        .Field("m_SpatialBlend", &AudioSource::m_SpatialBlend)
        .Field("m_PlayOnAwake", &AudioSource::m_PlayOnAwake);
}

void Animator::DescribeFields(ComponentFields<Animator>& f) {
    f.Field("m_Controller", &Animator::m_Controller)
        .Field("m_Speed", &Animator::m_Speed)
        .Field("m_UpdateMode", &Animator::m_UpdateMode);
}

void Sky::DescribeFields(ComponentFields<Sky>& f) {
    // In data m_DateTime is the list of numbers that FieldCodec<DateTime> below reads, not a text.
    f.Field("m_DateTime", &Sky::m_DateTime)
        .Field("m_DayLength", &Sky::m_DayLength)
        .Field("m_ProgressTime", &Sky::m_ProgressTime)
        .Field("m_SunriseHour", &Sky::m_SunriseHour)
        .Field("m_SunsetHour", &Sky::m_SunsetHour);
}

void Canvas::DescribeFields(ComponentFields<Canvas>& f) {
    f.Field("m_SortingOrder", &Canvas::m_SortingOrder);
}

void RectTransform::DescribeFields(ComponentFields<RectTransform>& f) {
    f.Field("m_AnchorMin", &RectTransform::m_AnchorMin)
        .Field("m_AnchorMax", &RectTransform::m_AnchorMax)
        .Field("m_Pivot", &RectTransform::m_Pivot)
        .Field("m_AnchoredPosition", &RectTransform::m_AnchoredPosition)
        .Field("m_SizeDelta", &RectTransform::m_SizeDelta);
}

void Text::DescribeFields(ComponentFields<Text>& f) {
    // The base adds its own fields to the same description; without this call they would be
    // missing from the fields of a Text.
    DescribeBaseFields(f);
    f.Field("m_Text", &Text::m_Text).Field("m_FontSize", &Text::m_FontSize).Field("m_RichText", &Text::m_RichText);
}

void Image::DescribeFields(ComponentFields<Image>& f) {
    DescribeBaseFields(f);
    f.Field("m_Sprite", &Image::m_Sprite).Field("m_Type", &Image::m_Type).Field("m_FillAmount", &Image::m_FillAmount);
}

// A Button has no field of its own here, so its description is just what the base call adds.
void Button::DescribeFields(ComponentFields<Button>& f) {
    DescribeBaseFields(f);
}

void Toggle::DescribeFields(ComponentFields<Toggle>& f) {
    DescribeBaseFields(f);
    f.Field("m_IsOn", &Toggle::m_IsOn).Field("m_Graphic", &Toggle::m_Graphic);
}

void Slider::DescribeFields(ComponentFields<Slider>& f) {
    DescribeBaseFields(f);
    f.Field("m_MinValue", &Slider::m_MinValue)
        .Field("m_MaxValue", &Slider::m_MaxValue)
        .Field("m_WholeNumbers", &Slider::m_WholeNumbers)
        .Field("m_Value", &Slider::m_Value);
}

void CanvasGroup::DescribeFields(ComponentFields<CanvasGroup>& f) {
    f.Field("m_Alpha", &CanvasGroup::m_Alpha)
        .Field("m_Interactable", &CanvasGroup::m_Interactable)
        .Field("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts)
        .Field("m_IgnoreParentGroups", &CanvasGroup::m_IgnoreParentGroups);
}

void LayoutElement::DescribeFields(ComponentFields<LayoutElement>& f) {
    f.Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout)
        .Field("m_MinWidth", &LayoutElement::m_MinWidth)
        .Field("m_MinHeight", &LayoutElement::m_MinHeight)
        .Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth)
        .Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight)
        .Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth)
        .Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight);
}

// Works in two stages: first the shape of the list and a coarse range for each number, then
// TryMake for the calendar itself. Each stage has its own error, so a designer can tell a
// malformed list from a date that does not exist.
void FieldCodec<DateTime>::Read(const nlohmann::json& value, DateTime& out, FieldReadContext& context,
                                const DataPlace& place) {
    // Omitted time parts stay 0, so [12, 4, 30] means midnight at the start of that day. The three
    // leading defaults are overwritten by any list that passes the size check.
    int parts[6] = {1, 1, 1, 0, 0, 0};
    bool whole = value.is_array() && value.size() >= 3 && value.size() <= 6;
    // Testing whole first keeps i inside the six parts: a list of seven, or a value that is no
    // list, never enters the loop. The first bad number also ends it.
    for (size_t i = 0; whole && i < value.size(); ++i) {
        // The type is tested before get, which throws on a text, and the range is tested in 64
        // bits before the value is narrowed to int.
        whole = value[i].is_number_integer() && value[i].get<int64_t>() >= 0 && value[i].get<int64_t>() <= 9999;
        parts[i] = whole ? static_cast<int>(value[i].get<int64_t>()) : 0;
    }
    if (!whole) {
        context.errors.Add(place, "expected [year, month, day, hour, minute, second] (hour, minute and second "
                                  "optional), not " +
                                      DescribeJsonValue(value));
        return;
    }
    // [12, 4, 31] passes the checks above, since each number is within 0 to 9999, but fails here
    // because April has 30 days.
    if (!DateTime::TryMake(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], out)) {
        context.errors.Add(place, "the date and time " + value.dump() + " does not exist");
    }
}

// Writes all six parts even if the time was omitted when read: [12, 4, 30] comes back as [12, 4,
// 30, 0, 0, 0], which Read takes as the same moment.
nlohmann::ordered_json FieldCodec<DateTime>::Write(const DateTime& value) {
    const DateTime::Civil c = value.ToCivil();
    return nlohmann::ordered_json::array({c.year, c.month, c.day, c.hour, c.minute, c.second});
}

// A DescribeFields function alone does not make a type usable in data. A type that is not
// registered is reported by ObjectBuilder as an unknown component, so a new media component needs
// a line here too.
void RegisterMediaComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>();
    registry.Register<Animator>();
    registry.Register<Sky>();
    registry.Register<Canvas>();
    registry.Register<RectTransform>();
    registry.Register<Text>();
    registry.Register<Image>();
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<Slider>();
    registry.Register<CanvasGroup>();
    registry.Register<LayoutElement>();
}

} // namespace kindling
