#pragma once

#include "platform/engine/engine_system.h"
#include "platform/math/vector2.h"
#include "platform/ui/rect.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class Engine;

/// Immediate-mode overlay widgets (debug labels, buttons, a clock's slider) at pixel rectangles from the top left
/// of the screen. Components draw them every frame from Update or LateUpdate; the widgets of a frame stay
/// readable until the next frame begins. A click given with Click() lands during the next frame: the first
/// widget drawn under it takes it.
class Overlay : public EngineSystem {
public:
    enum class Kind { Label, Button, Toggle, Slider };
    struct Widget {
        Kind kind = Kind::Label;
        Rect rect;
        std::string text;
        /// A toggle's state (0 or 1) or a slider's value, after this frame's click.
        float value = 0.0f;
        bool clicked = false;
    };

    explicit Overlay(Engine&) {}

    void Label(Rect rect, std::string_view text);
    /// True in the frame a click lands on it.
    bool Button(Rect rect, std::string_view text);
    /// The value, flipped in the frame a click lands on it.
    bool Toggle(Rect rect, bool value, std::string_view text);
    /// The value, or the one under a click that lands on it.
    float HorizontalSlider(Rect rect, float value, float minValue, float maxValue);

    /// A click for the next frame.
    void Click(Vector2 position) { m_Queued = position; }

    /// This frame's widgets, in drawing order.
    const Widget* widgets() const { return m_Widgets.data(); }
    size_t widgetCount() const { return m_Count; }
    /// The first widget of the frame whose text is `text`, or nullptr.
    const Widget* Find(std::string_view text) const;

    void BeginFrame(Engine&) override;

private:
    Widget& Add(Kind kind, Rect rect, std::string_view text);
    bool TakeClick(Rect rect, Vector2& at);

    std::vector<Widget> m_Widgets;
    size_t m_Count = 0;
    std::optional<Vector2> m_Queued;
    std::optional<Vector2> m_Click;
};

/// Static calls on the current engine's overlay, for code that holds no engine.
struct GUI {
    static void Label(Rect rect, std::string_view text);
    static bool Button(Rect rect, std::string_view text);
    static bool Toggle(Rect rect, bool value, std::string_view text);
    static float HorizontalSlider(Rect rect, float value, float minValue, float maxValue);
};

} // namespace kindling
