#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/render/mesh.h"

namespace kindling {

/// The mesh its object's MeshRenderer draws.
class MeshFilter : public Component {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, MeshFilter>& fields);

    const MeshPtr& mesh() const { return m_Mesh; }
    void SetMesh(MeshPtr mesh) { m_Mesh = std::move(mesh); }

private:
    MeshPtr m_Mesh;
};

} // namespace kindling
