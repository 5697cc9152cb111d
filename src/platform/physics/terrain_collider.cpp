/*
 * Turns a square grid of height fractions into a Bullet height field and answers height lookups on
 * the same grid. The shape reads the samples in place, so m_Data must outlive it. Missing or
 * malformed data gives no shape.
 */
#include "platform/physics/terrain_collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_assets.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace kindling {

float TerrainData::GetHeight(int x, int z) const {
    if (resolution <= 0 || heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) {
        return 0.0f;
    }
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    // Rows run along Z: at resolution 4, sample (2, 1) is index 6, and a fraction of 0.5 with
    // size.y 20 is 10 m.
    return heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x)] * size.y;
}

void TerrainCollider::SetTerrainData(std::shared_ptr<const TerrainData> data) {
    // The old heights stay alive until the shape that reads them is gone.
    std::shared_ptr<const TerrainData> old = std::move(m_Data);
    m_Data = std::move(data);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> TerrainCollider::CreateShape(Vector3 scale, Vector3& offset, Quaternion&) {
    if (!m_Data) {
        return nullptr;
    }
    const TerrainData& data = *m_Data;
    const int n = data.resolution;
    if (n < 2 || data.heights.size() != static_cast<size_t>(n) * static_cast<size_t>(n)) {
        Log::Error("TerrainCollider on \"" + gameObject().name() +
                   "\": a terrain needs resolution × resolution "
                   "heights with a resolution of at least 2 (resolution " +
                   std::to_string(n) + ", " + std::to_string(data.heights.size()) +
                   " heights); the collider stays empty.");
        return nullptr;
    }
    // The range places the shape's centre: fractions 0.2 to 0.6 at a height of 50 put it at 20 m,
    // so the ground runs from 10 to 30.
    const auto [lo, hi] = std::minmax_element(data.heights.begin(), data.heights.end());
    auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, data.heights.data(), *lo, *hi, 1, false);
    const Vector3 size = Vector3::Scale(data.size, scale);
    // n samples have n - 1 gaps: 5 samples over 100 m lie 25 m apart.
    shape->setLocalScaling(btVector3(size.x / static_cast<float>(n - 1), size.y, size.z / static_cast<float>(n - 1)));
    // Bullet centres a height field on its box; the terrain's origin is its corner at height 0.
    offset = Vector3(size.x * 0.5f, (*lo + *hi) * 0.5f * size.y, size.z * 0.5f);
    return shape;
}

void TerrainCollider::OnEnable() {
    // Data set by code wins over the named asset, and it must be in place before the base class
    // enables the collider.
    if (!m_Data && !m_TerrainAsset.empty()) {
        m_Data = gameObject().engine().System<PhysicsAssets>().Terrain(
            m_TerrainAsset.name, "TerrainCollider on \"" + gameObject().name() + "\"");
    }
    Collider::OnEnable();
}

} // namespace kindling
