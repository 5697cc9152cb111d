#pragma once

#include "platform/math/vector3.h"

#include <cstdint>
#include <vector>

namespace kindling {

enum class NavMeshPathStatus {
    /// The path reaches the end point.
    PathComplete,
    /// The end cannot be reached; the path goes to the reachable point nearest to it.
    PathPartial,
    /// No path: the start or the end is off the mesh, or nothing was calculated yet.
    PathInvalid,
};

/// The result of a path calculation: its status and its corner points from start to end. Reuse one path for
/// many calculations: its storage is kept.
class NavMeshPath {
public:
    NavMeshPathStatus status() const { return m_Status; }
    const std::vector<Vector3>& corners() const { return m_Corners; }
    /// Copies up to `capacity` corners into `out`; the number copied.
    int GetCornersNonAlloc(Vector3* out, int capacity) const;
    /// Sum of the straight legs between the corners.
    float length() const;
    void ClearCorners();

private:
    friend class NavMeshData;
    friend class NavMeshAgent;

    NavMeshPathStatus m_Status = NavMeshPathStatus::PathInvalid;
    std::vector<Vector3> m_Corners;
    /// The mesh polygons the path crosses, so that an agent can follow exactly this path.
    std::vector<uint32_t> m_Polygons;
    /// Which bake the polygons belong to.
    uint64_t m_MeshVersion = 0;
};

/// Where a query met the navigation mesh.
struct NavMeshHit {
    bool hit = false;
    Vector3 position;
    float distance = 0.0f;
    /// The area mask bit of the polygon met.
    int mask = 0;
};

} // namespace kindling
