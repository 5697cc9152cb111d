/*
 * Keeps the overlay's widgets as a list rebuilt each frame and settles a click while the widgets
 * are drawn. BeginFrame rewinds the list and makes the queued click current; the drawing calls
 * then append through Add and test the click through TakeClick, so call order decides which widget
 * gets it. The GUI functions forward to the Overlay of the current engine.
 */
#include "platform/ui/gui.h"

#include "platform/engine/engine.h"

namespace kindling {

void Overlay::BeginFrame(Engine&) {
    m_Count = 0;
    // Overwrites the click even when nothing is queued, so one that no widget took lasts a single
    // frame.
    m_Click = m_Queued;
    m_Queued.reset();
}

Overlay::Widget& Overlay::Add(Kind kind, Rect rect, std::string_view text) {
    if (m_Count == m_Widgets.size()) {
        m_Widgets.emplace_back();
    }
    // The reference holds only until the next Add, whose emplace_back may move the slots.
    Widget& w = m_Widgets[m_Count++];
    w.kind = kind;
    w.rect = rect;
    w.text.assign(text); // reuses the slot's storage from earlier frames
    w.value = 0.0f;
    w.clicked = false;
    return w;
}

bool Overlay::TakeClick(Rect rect, Vector2& at) {
    if (!m_Click || !rect.Contains(*m_Click)) {
        return false;
    }
    at = *m_Click;
    // Clearing the click keeps a later, overlapping widget from taking it too.
    m_Click.reset();
    return true;
}

void Overlay::Label(Rect rect, std::string_view text) {
    Add(Kind::Label, rect, text);
}

bool Overlay::Button(Rect rect, std::string_view text) {
    Vector2 at;
    Widget& w = Add(Kind::Button, rect, text);
    w.clicked = TakeClick(rect, at);
    return w.clicked;
}

bool Overlay::Toggle(Rect rect, bool value, std::string_view text) {
    Vector2 at;
    Widget& w = Add(Kind::Toggle, rect, text);
    w.clicked = TakeClick(rect, at);
    const bool result = w.clicked ? !value : value;
    w.value = result ? 1.0f : 0.0f;
    return result;
}

float Overlay::HorizontalSlider(Rect rect, float value, float minValue, float maxValue) {
    Vector2 at;
    Widget& w = Add(Kind::Slider, rect, "");
    w.clicked = TakeClick(rect, at);
    float result = value;
    if (w.clicked && rect.width > 0.0f) {
        // With x 100, width 200 and range 0 to 10, a click at 150 gives t 0.25 and returns 2.5.
        const float t = (at.x - rect.x) / rect.width;
        result = minValue + (maxValue - minValue) * (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    w.value = result;
    return result;
}

const Overlay::Widget* Overlay::Find(std::string_view text) const {
    for (size_t i = 0; i < m_Count; ++i) {
        if (m_Widgets[i].text == text) {
            return &m_Widgets[i];
        }
    }
    return nullptr;
}

void GUI::Label(Rect rect, std::string_view text) {
    Engine::Current().System<Overlay>().Label(rect, text);
}

bool GUI::Button(Rect rect, std::string_view text) {
    return Engine::Current().System<Overlay>().Button(rect, text);
}

bool GUI::Toggle(Rect rect, bool value, std::string_view text) {
    return Engine::Current().System<Overlay>().Toggle(rect, value, text);
}

float GUI::HorizontalSlider(Rect rect, float value, float minValue, float maxValue) {
    return Engine::Current().System<Overlay>().HorizontalSlider(rect, value, minValue, maxValue);
}

} // namespace kindling
