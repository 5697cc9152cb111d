#pragma once

#include "client/device_input.h"

#include <string>

struct ImDrawList;

namespace kindling {

class Engine;
class GameObject;

/// What the frame overlay (F3) shows besides the engine's own counts: the client's cost of each phase.
struct FrameTimes {
    double input = 0.0, logic = 0.0, scene = 0.0, ui = 0.0, present = 0.0;
    int drawCalls = 0, triangles = 0, particles = 0;
};

/// Draws the engine's interface model through ImGui: every root canvas by sorting order with its elements in
/// hierarchy order (images as coloured rectangles filled by their fill amount, texts, toggles, sliders; children
/// with a LayoutElement stacked from their parent's top, each its preferred height tall), the
/// immediate-mode overlay's widgets of the frame, the touch controls while the cursor is free, and the frame
/// overlay. Call between ImGui::NewFrame and ImGui::Render.
class UiDrawer {
public:
    explicit UiDrawer(Engine& engine) : m_Engine(engine) {}

    void Draw(const DeviceInput& input, const FrameTimes& times, bool showFrameOverlay, bool showTouchControls);

private:
    /// `shift` moves the object's rectangles (and its children's) down by that many pixels, for stacked lines.
    void DrawObject(ImDrawList& list, const GameObject& object, float alpha, float shift);
    void DrawOverlayWidgets(ImDrawList& list);
    void DrawTouchControls(ImDrawList& list, const DeviceInput& input);
    void DrawFrameOverlay(const FrameTimes& times);

    Engine& m_Engine;
    double m_FpsTime = 0.0;
    int m_FpsFrames = 0;
    float m_Fps = 0.0f;
};

} // namespace kindling
