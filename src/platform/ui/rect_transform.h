#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/math/vector2.h"
#include "platform/ui/rect.h"

namespace kindling {

/// The rectangle of an interface element, anchored in its parent element's rectangle. Anchors and pivot are
/// fractions of the parent's size; with both anchors at one point the element has the size `sizeDelta`, placed
/// so that its pivot sits `anchoredPosition` away from that point. The rectangle of a root canvas is the screen.
/// The object's Transform is not consulted: moving or turning it (a map marker, a hit indicator) changes nothing
/// that the pointer finds.
class RectTransform : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, RectTransform>& fields);
    Vector2 anchorMin() const { return m_AnchorMin; }
    Vector2 anchorMax() const { return m_AnchorMax; }
    void SetAnchors(Vector2 anchorMin, Vector2 anchorMax) {
        m_AnchorMin = anchorMin;
        m_AnchorMax = anchorMax;
    }
    Vector2 pivot() const { return m_Pivot; }
    void SetPivot(Vector2 pivot) { m_Pivot = pivot; }
    Vector2 anchoredPosition() const { return m_AnchoredPosition; }
    void SetAnchoredPosition(Vector2 position) { m_AnchoredPosition = position; }
    Vector2 sizeDelta() const { return m_SizeDelta; }
    void SetSizeDelta(Vector2 size) { m_SizeDelta = size; }
    /// Stretches over the whole parent with no margins.
    void Stretch();

    /// The rectangle relative to the pivot: its size, and its corner at -pivot × size.
    Rect rect() const;
    /// The rectangle in screen pixels.
    Rect worldRect() const;

private:
    Vector2 m_AnchorMin{0.5f, 0.5f};
    Vector2 m_AnchorMax{0.5f, 0.5f};
    Vector2 m_Pivot{0.5f, 0.5f};
    Vector2 m_AnchoredPosition;
    Vector2 m_SizeDelta{100.0f, 100.0f};
};

/// Places the parent's active children that have a rectangle in one column from its top edge down, centred, `gap`
/// apart, in their order: a list whose entries come and go keeps no holes.
void StackActiveChildren(Transform& parent, float gap);

} // namespace kindling
