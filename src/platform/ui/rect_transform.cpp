/*
 * Computes interface rectangles on demand from anchors, pivot and offsets. worldRect recurses
 * through the parents up to a root canvas or an object whose parent has no RectTransform, where
 * the screen serves as the frame; nothing is cached, so a changed parent shows in the next call.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"

namespace kindling {

// Leaves the pivot alone: with no offset and no size delta it has no effect on the resulting
// rectangle.
void RectTransform::Stretch() {
    m_AnchorMin = {0.0f, 0.0f};
    m_AnchorMax = {1.0f, 1.0f};
    m_AnchoredPosition = {};
    m_SizeDelta = {};
}

Rect RectTransform::rect() const {
    const Rect world = worldRect();
    return {-m_Pivot.x * world.width, -m_Pivot.y * world.height, world.width, world.height};
}

Rect RectTransform::worldRect() const {
    const ScreenState& screen = gameObject().engine().screen();
    const Rect screenRect{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        return screenRect;
    }
    const Transform* parent = transform().parent();
    const RectTransform* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const Rect p = parentRect ? parentRect->worldRect() : screenRect;
    const Vector2 anchorMin{p.x + m_AnchorMin.x * p.width, p.y + m_AnchorMin.y * p.height};
    const Vector2 anchorMax{p.x + m_AnchorMax.x * p.width, p.y + m_AnchorMax.y * p.height};
    // The size delta adds to the anchor span: anchors 0 and 1 in a 200 wide parent with delta -20
    // give 180.
    const Vector2 size = anchorMax - anchorMin + m_SizeDelta;
    const Vector2 pivotAt{anchorMin.x + (anchorMax.x - anchorMin.x) * m_Pivot.x + m_AnchoredPosition.x,
                          anchorMin.y + (anchorMax.y - anchorMin.y) * m_Pivot.y + m_AnchoredPosition.y};
    return {pivotAt.x - size.x * m_Pivot.x, pivotAt.y - size.y * m_Pivot.y, size.x, size.y};
}

void StackActiveChildren(Transform& parent, float gap) {
    const RectTransform* frame = parent.gameObject().GetComponent<RectTransform>();
    float top = frame ? frame->rect().height * 0.5f : 0.0f;
    for (int i = 0; i < parent.childCount(); ++i) {
        GameObject& child = parent.GetChild(i)->gameObject();
        RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect || !child.activeSelf()) {
            continue;
        }
        const float height = rect->rect().height;
        // Offsets count from the frame's centre, which suits centred anchors and pivots. With
        // frame height 200, gap 10 and children 40 high, they land at 70 and 20.
        rect->SetAnchoredPosition({0.0f, top - gap - height * 0.5f});
        top -= gap + height;
    }
}

} // namespace kindling
