/*
 * Keeps one stored number in step with pointer input and script calls. Presses and drags become a
 * fraction of the rectangle's width, then a value in the range, then go through SetValue. Both
 * setters pass through Clamp, and listeners run only after the new value is stored.
 */
#include "platform/ui/slider.h"

#include "platform/ui/rect_transform.h"

#include <cmath>

namespace kindling {

float Slider::Clamp(float value) const {
    // Positive infinity also becomes m_MinValue here, not the upper limit.
    if (!std::isfinite(value)) {
        value = m_MinValue;
    }
    // The range may be given in reverse: minimum 10 and maximum 0 give lo 0 and hi 10.
    const float lo = std::fmin(m_MinValue, m_MaxValue);
    const float hi = std::fmax(m_MinValue, m_MaxValue);
    value = std::fmin(std::fmax(value, lo), hi);
    return m_WholeNumbers ? std::round(value) : value;
}

void Slider::SetRange(float minValue, float maxValue) {
    m_MinValue = minValue;
    m_MaxValue = maxValue;
    SetValue(m_Value);
}

void Slider::SetWholeNumbers(bool whole) {
    m_WholeNumbers = whole;
    SetValue(m_Value);
}

void Slider::SetValue(float value) {
    const float clamped = Clamp(value);
    if (clamped == m_Value) {
        return;
    }
    m_Value = clamped;
    onValueChanged.Invoke(m_Value);
}

void Slider::SetValueWithoutNotify(float value) {
    m_Value = Clamp(value);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one still works: from 10 to 0, value 8 gives
    // 0.2.
    return m_MaxValue == m_MinValue ? 0.0f : (m_Value - m_MinValue) / (m_MaxValue - m_MinValue);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(m_MinValue + (m_MaxValue - m_MinValue) * t);
}

void Slider::FromPointer(const PointerEventData& data) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || !isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    const Rect r = rect->worldRect();
    if (r.width > 0.0f) {
        SetNormalizedValue((data.position.x - r.x) / r.width);
    }
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    FromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    FromPointer(data);
}

} // namespace kindling
