#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/physics/bounds.h"
#include "platform/render/material.h"

#include <vector>

namespace kindling {

/// Something drawn in the world with a list of materials, one per surface of what it draws (a mesh's sub-meshes;
/// extra materials draw the whole shape again over the first). It is drawn while enabled on an active object.
class Renderer : public Component {
public:
    /// The materials, in order; changing them changes this renderer only.
    const std::vector<Material>& materials() const { return m_Materials; }
    std::vector<Material>& materials() { return m_Materials; }
    void SetMaterials(std::vector<Material> materials) { m_Materials = std::move(materials); }
    /// The first material, or null without any.
    const Material* material() const { return m_Materials.empty() ? nullptr : &m_Materials.front(); }
    /// Sets the first material (adding it to an empty list).
    void SetMaterial(Material material);
    /// Every material's colour.
    void SetColor(Color color);

    /// The box round what it draws, in world space.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The designer fields every renderer shares, stated by the derived types' DescribeFields.
    template <typename T>
    static void DescribeBaseFields(FieldList<Component, T>& f) {
        f.Field("m_Materials", &Renderer::m_Materials);
    }

private:
    std::vector<Material> m_Materials{Material{}};
};

} // namespace kindling
