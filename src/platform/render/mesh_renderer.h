#pragma once

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"

namespace kindling {

/// Draws the mesh of the MeshFilter on its object with its materials; without a filter or a mesh it draws nothing.
class MeshRenderer : public Renderer {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, MeshRenderer>& fields);

    /// The mesh drawn, or null.
    const Mesh* mesh() const;
    /// The mesh's box carried into world space; a point at the object's position without a mesh.
    Bounds bounds() const override;
};

} // namespace kindling
