#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"

namespace kindling {

/// The root of an interface tree, covering the screen. Canvases with a higher sorting order lie on top; within
/// a canvas, later elements in hierarchy order lie on top of earlier ones. A canvas inside another is part of it.
class Canvas : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Canvas>& fields);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    /// No canvas above it in the hierarchy.
    bool isRootCanvas() const;

private:
    int m_SortingOrder = 0;
};

} // namespace kindling
