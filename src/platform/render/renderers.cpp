/*
 * Gives the drawable components their shared behaviour: editing materials, joining the render
 * system's list when enabled and leaving it when disabled, and working out world-space boxes. Mesh
 * and decal boxes pass through one helper that carries a local box through the transform, while a
 * line grows its box from its own points and then pads it for its width.
 */
#include "platform/engine/engine.h"
#include "platform/render/decal.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace kindling {

void Renderer::SetMaterial(Material material) {
    if (m_Materials.empty()) {
        m_Materials.push_back(std::move(material));
    } else {
        m_Materials.front() = std::move(material);
    }
}

void Renderer::SetColor(Color color) {
    for (Material& material : m_Materials) {
        material.color = color;
    }
}

void Renderer::OnEnable() {
    gameObject().engine().System<RenderSystem>().Enlist(*this);
}

void Renderer::OnDisable() {
    gameObject().engine().System<RenderSystem>().Withdraw(*this);
}

namespace {

/// The world box of a local box under the transform.
Bounds WorldBounds(const Transform& transform, const Bounds& local) {
    const Vector3 lo = local.min(), hi = local.max();
    Bounds out(transform.TransformPoint(lo), Vector3::zero());
    Vector3 min = out.center, max = out.center;
    // Bits 0, 1 and 2 of corner choose the high x, y and z, so corner 5 is (hi.x, lo.y, hi.z).
    // Corner 0 is lo, which already seeds min and max. Under a rotation the extremes can come from
    // other corners than lo and hi, so all eight count.
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 p = transform.TransformPoint(
            {(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z});
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
    }
    out.SetMinMax(min, max);
    return out;
}

} // namespace

const Mesh* MeshRenderer::mesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* drawn = mesh();
    return drawn ? WorldBounds(transform(), drawn->bounds) : Bounds(transform().position(), Vector3::zero());
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line; cast without the clamp, -1 would become a huge size.
    m_Positions.resize(static_cast<size_t>(std::max(count, 0)));
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? m_Positions[static_cast<size_t>(index)] : Vector3::zero();
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) {
        m_Positions[static_cast<size_t>(index)] = position;
    }
}

Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 p = GetPosition(index);
    return m_UseWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::SetWidth(float start, float end) {
    m_StartWidth = std::max(start, 0.0f);
    m_EndWidth = std::max(end, 0.0f);
}

Bounds LineRenderer::bounds() const {
    if (m_Positions.empty()) {
        return Bounds(transform().position(), Vector3::zero());
    }
    Vector3 min = WorldPosition(0), max = min;
    for (int i = 1; i < positionCount(); ++i) {
        min = Vector3::Min(min, WorldPosition(i));
        max = Vector3::Max(max, WorldPosition(i));
    }
    // Half the wider end pads every axis whichever way the line runs: widths 0.2 and 0.6 pad by
    // 0.3.
    const float w = std::max(m_StartWidth, m_EndWidth) * 0.5f;
    Bounds out;
    out.SetMinMax(min - Vector3(w, w, w), max + Vector3(w, w, w));
    return out;
}

Bounds Decal::bounds() const {
    return WorldBounds(transform(), Bounds(Vector3::zero(), Vector3(m_Size.x, m_Size.y, 0.0f)));
}

} // namespace kindling
