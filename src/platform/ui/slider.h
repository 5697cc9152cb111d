#pragma once

#include "platform/data/designer_fields.h"
#include "platform/services/engine_event.h"
#include "platform/ui/selectable.h"

namespace kindling {

/// A value between a minimum and a maximum, whole numbers only when asked. Pressing or dragging along it sets
/// the value from the pointer's place across its rectangle, left to right.
class Slider : public Selectable, public IDragHandler {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Slider>& fields);
    Slider() = default;

    float minValue() const { return m_MinValue; }
    float maxValue() const { return m_MaxValue; }
    /// Keeps the value inside the new range (and reports it when that moves it).
    void SetRange(float minValue, float maxValue);
    bool wholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool whole);

    float value() const { return m_Value; }
    /// Clamps (and rounds, for whole numbers); runs `onValueChanged` when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    EngineEvent<float> onValueChanged;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    float Clamp(float value) const;
    void FromPointer(const PointerEventData& data);

    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 0.0f;
};

} // namespace kindling
