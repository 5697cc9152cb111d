/*
 * Copies, measures and clears the corners of a calculated path.
 */
#include "platform/navigation/nav_mesh_path.h"

namespace kindling {

int NavMeshPath::GetCornersNonAlloc(Vector3* out, int capacity) const {
    // With 5 corners and room for 3, the first 3 are copied.
    const int n = capacity < static_cast<int>(m_Corners.size()) ? capacity : static_cast<int>(m_Corners.size());
    for (int i = 0; i < n; ++i) {
        out[i] = m_Corners[static_cast<size_t>(i)];
    }
    return n;
}

float NavMeshPath::length() const {
    float total = 0.0f;
    // Starting at 1 gives length 0 for no corner or a single one.
    for (size_t i = 1; i < m_Corners.size(); ++i) {
        total += Vector3::Distance(m_Corners[i - 1], m_Corners[i]);
    }
    return total;
}

void NavMeshPath::ClearCorners() {
    m_Status = NavMeshPathStatus::PathInvalid;
    m_Corners.clear();
    m_Polygons.clear();
    m_MeshVersion = 0;
}

} // namespace kindling
