#pragma once

#include "platform/math/vector2.h"
#include "platform/render/renderer.h"

namespace kindling {

/// A mark laid on a surface (a bullet hole, a scorch): a rectangle of `size` metres on its object's XY plane,
/// seen from the side its forward axis points to, so a decal turned to face along a hit's normal lies on the
/// surface and shows outwards. It takes its object's scale.
class Decal : public Renderer {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, Decal>& fields);

    Vector2 size() const { return m_Size; }
    void SetSize(Vector2 size) { m_Size = size; }

    Bounds bounds() const override;

private:
    Vector2 m_Size{0.2f, 0.2f};
};

} // namespace kindling
