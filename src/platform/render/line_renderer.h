#pragma once

#include "platform/render/renderer.h"

#include <vector>

namespace kindling {

/// A strip through its points, facing the camera, its width running from `startWidth` at the first point to
/// `endWidth` at the last. Points are in world space, or in the object's space when `useWorldSpace` is off.
class LineRenderer : public Renderer {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, LineRenderer>& fields);

    int positionCount() const { return static_cast<int>(m_Positions.size()); }
    /// New points are at the origin.
    void SetPositionCount(int count);
    /// Out of range: the origin.
    Vector3 GetPosition(int index) const;
    /// Out of range: ignored.
    void SetPosition(int index, Vector3 position);
    void SetPositions(std::vector<Vector3> positions) { m_Positions = std::move(positions); }
    const std::vector<Vector3>& positions() const { return m_Positions; }
    /// The point in world space.
    Vector3 WorldPosition(int index) const;
    bool useWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool world) { m_UseWorldSpace = world; }
    float startWidth() const { return m_StartWidth; }
    float endWidth() const { return m_EndWidth; }
    void SetWidth(float start, float end);

    Bounds bounds() const override;

private:
    std::vector<Vector3> m_Positions;
    bool m_UseWorldSpace = true;
    float m_StartWidth = 0.1f;
    float m_EndWidth = 0.1f;
};

} // namespace kindling
