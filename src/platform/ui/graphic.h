#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/math/color.h"

namespace kindling {

/// Something an interface element shows. With `raycastTarget` on, the pointer finds the element by its
/// rectangle (its object needs a RectTransform and must lie under a canvas).
class Graphic : public Component {
public:
    Color color() const { return m_Color; }
    void SetColor(Color color) { m_Color = color; }
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool target) { m_RaycastTarget = target; }

protected:
    /// The designer fields every graphic shares, stated by the derived types' DescribeFields.
    template <typename T>
    static void DescribeBaseFields(FieldList<Component, T>& f) {
        f.Field("m_Color", &Graphic::m_Color).Field("m_RaycastTarget", &Graphic::m_RaycastTarget);
    }

private:
    Color m_Color = Color::white();
    bool m_RaycastTarget = true;
};

} // namespace kindling
