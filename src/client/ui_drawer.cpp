/*
 * Walks the engine's canvases and writes their elements as shapes and text into ImGui's background
 * draw list, then adds the overlay widgets, the touch controls and the frame statistics. Draw sets
 * the order, and what is added later lies on top. DrawObject recurses through the hierarchy,
 * handing down the opacity and a vertical shift that lets a parent place its stacked children.
 * Canvas rectangles have y pointing up and are flipped on the way, while widgets and touch
 * controls are already measured from the top left. Apart from the frame rate counters, nothing is
 * kept from one frame to the next.
 */
#include "client/ui_drawer.h"

#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/input/touch_controls.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <imgui.h>

#include <algorithm>

namespace kindling {

namespace {

ImU32 ToImColor(Color c, float alpha = 1.0f) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

/// Interface rectangles run from the bottom left; ImGui's from the top left.
ImVec2 TopLeft(const Rect& r, float screenHeight) {
    // The upper edge is the larger y: on a screen 1080 high, a rectangle at y 100 and 50 tall
    // spans 930 to 980 in ImGui's pixels.
    return {r.x, screenHeight - r.yMax()};
}
ImVec2 BottomRight(const Rect& r, float screenHeight) {
    return {r.xMax(), screenHeight - r.y};
}

} // namespace

void UiDrawer::Draw(const DeviceInput& input, const FrameTimes& times, bool showFrameOverlay, bool showTouchControls) {
    // The background list is rendered behind all ImGui windows, so the frame overlay, which is a
    // window, stays readable above the interface.
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    std::vector<Canvas*> canvases = m_Engine.FindObjectsOfType<Canvas>();
    // Nested canvases are dropped here because DrawObject reaches them through their root's
    // children; kept, they would be drawn twice.
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(), [](Canvas* c) { return !c->isRootCanvas(); }),
                   canvases.end());
    // The stable sort leaves canvases of equal order as they were found, so they do not swap
    // places through the sort itself.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (const Canvas* canvas : canvases) {
        if (canvas->isActiveAndEnabled()) {
            DrawObject(list, canvas->gameObject(), 1.0f, 0.0f);
        }
    }
    DrawOverlayWidgets(list);
    if (showTouchControls && !input.cursorLocked()) {
        DrawTouchControls(list, input);
    }
    if (showFrameOverlay) {
        DrawFrameOverlay(times);
    }
}

// Draws the object's own parts first and its children afterwards, so children cover their parent
// and later siblings cover earlier ones. An inactive object ends the walk for its whole subtree.
void UiDrawer::DrawObject(ImDrawList& list, const GameObject& object, float alpha, float shift) {
    if (!object.alive() || !object.activeInHierarchy()) {
        return;
    }
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
        // Group opacities multiply on the way down: 0.5 inside 0.5 gives 0.25. A group that
        // ignores its parents starts afresh with its own value.
        alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();
    }
    const float screenHeight = static_cast<float>(m_Engine.screen().height);
    // At zero opacity only the object's own drawing is skipped. The children are still visited,
    // since a group below may ignore its parents and be visible.
    if (const RectTransform* rect = object.GetComponent<RectTransform>(); rect && alpha > 0.0f) {
        Rect r = rect->worldRect();
        // The rectangle still has y pointing up here, so subtracting moves it down the screen.
        r.y -= shift;
        const ImVec2 a = TopLeft(r, screenHeight), b = BottomRight(r, screenHeight);
        if (const Image* image = object.GetComponent<Image>(); image && image->enabled()) {
            float right = b.x;
            if (image->type() == Image::Type::Filled) {
                // Filled images grow from the left edge: 200 pixels wide at an amount of 0.25
                // shows the first 50.
                right = a.x + (b.x - a.x) * std::clamp(image->fillAmount(), 0.0f, 1.0f);
            }
            if (image->sprite().empty()) {
                list.AddRectFilled(a, ImVec2(right, b.y), ToImColor(image->color(), alpha));
            } else {
                // Sprites are not drawn yet: a darker panel in the image's colour, labelled with the sprite's name.
                const Color c = image->color();
                list.AddRectFilled(a, ImVec2(right, b.y),
                                   ToImColor(Color(c.r * 0.45f, c.g * 0.45f, c.b * 0.45f, c.a), alpha));
                // The clip uses the full rectangle, not the filled part, so the name stays legible
                // at a low fill amount but does not spill over neighbours.
                list.PushClipRect(a, b, true);
                list.AddText(ImGui::GetFont(), 11.0f, ImVec2(a.x + 2, a.y + 2), IM_COL32(230, 230, 230, 200 * alpha),
                             image->sprite().c_str());
                list.PopClipRect();
            }
        }
        if (const Slider* slider = object.GetComponent<Slider>(); slider && slider->enabled()) {
            // The knob's radius is half the height but at least 4 pixels, so a very flat slider
            // still shows one.
            const float mid = (a.y + b.y) * 0.5f, knob = std::max(4.0f, (b.y - a.y) * 0.5f);
            const float at = a.x + (b.x - a.x) * slider->normalizedValue();
            list.AddRectFilled(ImVec2(a.x, mid - 2), ImVec2(b.x, mid + 2), IM_COL32(60, 60, 60, 200 * alpha));
            list.AddRectFilled(ImVec2(a.x, mid - 2), ImVec2(at, mid + 2), IM_COL32(230, 230, 230, 230 * alpha));
            list.AddCircleFilled(ImVec2(at, mid), knob, IM_COL32(250, 250, 250, 255 * alpha));
        }
        // A toggle with a graphic of its own gets no box here.
        if (const Toggle* toggle = object.GetComponent<Toggle>(); toggle && toggle->enabled() && !toggle->graphic()) {
            // The box is a square of the shorter side at the top left: in 160 × 20 pixels it is 20
            // wide, with the mark from 5 to 15.
            const float side = std::min(b.x - a.x, b.y - a.y);
            const ImVec2 box(a.x + side, a.y + side);
            list.AddRect(a, box, IM_COL32(240, 240, 240, 255 * alpha), 2.0f, 0, 2.0f);
            if (toggle->isOn()) {
                list.AddRectFilled(ImVec2(a.x + side * 0.25f, a.y + side * 0.25f),
                                   ImVec2(a.x + side * 0.75f, a.y + side * 0.75f),
                                   IM_COL32(240, 240, 240, 255 * alpha));
            }
        }
        if (const Text* text = object.GetComponent<Text>(); text && text->enabled()) {
            const std::string shown = text->plainText();
            const float size = static_cast<float>(std::max(text->fontSize(), 6));
            // The text wraps at the rectangle's width. ImGui takes a wrap width of 0 as no
            // wrapping at all, hence the minimum of 1.
            list.AddText(ImGui::GetFont(), size, a, ToImColor(text->color(), alpha), shown.c_str(), nullptr,
                         std::max(1.0f, b.x - a.x));
        }
    }
    // Lines with a LayoutElement stack down from the top of their parent, in order, as a message list does.
    const RectTransform* parentRect = object.GetComponent<RectTransform>();
    // The parent's shift is already taken off here, so a stacked child gets a complete shift of
    // its own instead of adding to the inherited one.
    const float top = parentRect ? parentRect->worldRect().yMax() - shift : 0.0f;
    float stacked = 0.0f;
    for (const Transform* child : object.transform().children()) {
        const GameObject& go = child->gameObject();
        const LayoutElement* layout = go.GetComponent<LayoutElement>();
        const RectTransform* childRect = go.GetComponent<RectTransform>();
        // Children outside the stack move with their parent. Inactive ones also come this way;
        // DrawObject returns at once for them and they take up no space.
        if (!layout || !childRect || !parentRect || !go.activeInHierarchy()) {
            DrawObject(list, go, alpha, shift);
            continue;
        }
        const Rect own = childRect->worldRect();
        // The shift is the way from the child's own top to its place in the stack. With the
        // parent's top at 500, 30 already stacked and the child's top at 480, it is 480 - 470 = 10
        // down; a negative result moves the child up.
        DrawObject(list, go, alpha, own.yMax() - (top - stacked));
        // The preferred height sets only the distance to the next line; the child itself is drawn
        // at the height of its own rectangle.
        stacked += layout->preferredHeight() > 0.0f ? layout->preferredHeight() : own.height;
    }
}

void UiDrawer::DrawOverlayWidgets(ImDrawList& list) {
    const Overlay& overlay = m_Engine.System<Overlay>();
    for (size_t i = 0; i < overlay.widgetCount(); ++i) {
        const Overlay::Widget& w = overlay.widgets()[i];
        const ImVec2 a(w.rect.x, w.rect.y), b(w.rect.xMax(), w.rect.yMax());
        switch (w.kind) {
        case Overlay::Kind::Label:
            // A label has no background; its text is added after the switch, as for the other
            // kinds.
            break;
        case Overlay::Kind::Button:
            list.AddRectFilled(a, b, IM_COL32(40, 40, 48, 210), 4.0f);
            break;
        case Overlay::Kind::Toggle:
            list.AddRect(a, ImVec2(a.x + 14, a.y + 14), IM_COL32(230, 230, 230, 255));
            if (w.value > 0.5f) {
                list.AddRectFilled(ImVec2(a.x + 3, a.y + 3), ImVec2(a.x + 11, a.y + 11), IM_COL32(230, 230, 230, 255));
            }
            break;
        case Overlay::Kind::Slider: {
            list.AddRectFilled(a, b, IM_COL32(40, 40, 48, 180), 3.0f);
            break;
        }
        }
        // A toggle's text begins 18 pixels in, clear of its 14 pixel box.
        const ImVec2 textAt(w.kind == Overlay::Kind::Toggle ? a.x + 18 : a.x + 4, a.y + 2);
        if (!w.text.empty()) {
            list.AddText(textAt, IM_COL32(240, 240, 240, 255), w.text.c_str());
        }
    }
}

void UiDrawer::DrawTouchControls(ImDrawList& list, const DeviceInput& input) {
    const auto& controls = m_Engine.System<InputLayer>().touchControls().controls();
    const auto& states = input.controlStates();
    const float w = ImGui::GetIO().DisplaySize.x, h = ImGui::GetIO().DisplaySize.y;
    for (size_t i = 0; i < controls.size(); ++i) {
        const TouchControl& c = controls[i];
        // States belong to controls by index. The list may be shorter than the controls, in which
        // case a control counts as not held and its stick as centred.
        const bool held = i < states.size() && states[i].held;
        // Places are fractions of the screen from the top left, as ImGui's pixels run.
        const ImVec2 a(c.position.x * w, c.position.y * h),
            b((c.position.x + c.size.x) * w, (c.position.y + c.size.y) * h);
        const ImVec2 centre((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        // Half the shorter side keeps the circle inside a control whose area is not square.
        const float radius = std::min(b.x - a.x, b.y - a.y) * 0.5f;
        const ImU32 fill = held ? IM_COL32(255, 255, 255, 90) : IM_COL32(255, 255, 255, 40);
        const ImU32 rim = IM_COL32(255, 255, 255, 140);
        if (c.kind == TouchControlKind::Pad) {
            list.AddRect(a, b, IM_COL32(255, 255, 255, held ? 60 : 20), 12.0f, 0, 2.0f);
        } else {
            list.AddCircleFilled(centre, radius, fill, 40);
            list.AddCircle(centre, radius, rim, 40, 2.0f);
        }
        if (c.kind == TouchControlKind::Stick) {
            const Vector2 offset = i < states.size() ? states[i].offset : Vector2();
            // The offset has y pointing up, so it is subtracted: (0, 1) with a radius of 50 puts
            // the knob's centre 50 pixels above the middle.
            list.AddCircleFilled(ImVec2(centre.x + offset.x * radius, centre.y - offset.y * radius), radius * 0.4f,
                                 IM_COL32(255, 255, 255, 150), 32);
        }
        const ImVec2 label = ImGui::CalcTextSize(c.name.c_str());
        const ImVec2 at = c.kind == TouchControlKind::Pad
                              ? ImVec2(a.x + 8, a.y + 8)
                              : ImVec2(centre.x - label.x * 0.5f, centre.y - label.y * 0.5f);
        list.AddText(at, IM_COL32(255, 255, 255, 220), c.name.c_str());
    }
}

void UiDrawer::DrawFrameOverlay(const FrameTimes& times) {
    const double now = m_Engine.time().unscaledTime();
    ++m_FpsFrames;
    // The rate is averaged over at least half a second so that the figure can be read: 30 frames
    // in 0.5 s show as 60. Unscaled time keeps it independent of the game's time scale.
    if (now - m_FpsTime >= 0.5) {
        m_Fps = static_cast<float>(m_FpsFrames / (now - m_FpsTime));
        m_FpsTime = now;
        m_FpsFrames = 0;
    }
    const RenderSystem& render = m_Engine.System<RenderSystem>();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets clicks and touches pass through the window to what lies beneath.
    ImGui::Begin("Frame", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs);
    ImGui::Text("%.0f fps  frame %lld", static_cast<double>(m_Fps), m_Engine.time().frameCount());
    ImGui::Separator();
    // Phase times are kept in seconds and shown in milliseconds.
    ImGui::Text("input   %6.2f ms", times.input * 1000.0);
    ImGui::Text("logic   %6.2f ms", times.logic * 1000.0);
    ImGui::Text("scene   %6.2f ms", times.scene * 1000.0);
    ImGui::Text("ui      %6.2f ms", times.ui * 1000.0);
    ImGui::Text("present %6.2f ms", times.present * 1000.0);
    ImGui::Separator();
    ImGui::Text("root objects %d  renderers %d", static_cast<int>(m_Engine.roots().size()),
                static_cast<int>(render.renderers().size()));
    ImGui::Text("lights %d  cameras %d  effects %d", static_cast<int>(render.lights().size()),
                static_cast<int>(render.cameras().size()), static_cast<int>(render.particleSystems().size()));
    ImGui::Text("draws %d  triangles %d  particles %d", times.drawCalls, times.triangles, times.particles);
    ImGui::Text("time scale %.2f", static_cast<double>(m_Engine.time().timeScale()));
    ImGui::End();
}

} // namespace kindling
