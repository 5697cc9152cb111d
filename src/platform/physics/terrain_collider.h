#pragma once

#include "platform/data/designer_fields.h"
#include "platform/physics/collider.h"

#include <memory>
#include <vector>

namespace kindling {

/// A height field: `resolution` × `resolution` samples in rows along Z (heights[z * resolution + x]), each a
/// fraction 0..1 of `size.y`, spread over `size.x` by `size.z` metres from the object's position (its corner).
struct TerrainData {
    int resolution = 0;
    Vector3 size{1.0f, 1.0f, 1.0f};
    std::vector<float> heights;

    /// The height in metres above the terrain's origin at sample (x, z), clamped to the grid.
    float GetHeight(int x, int z) const;
};

/// Terrain heights as designer data: a "TerrainData" asset of the catalogue with the properties
/// {"resolution": n, "size": [x, y, z], "heights": [n × n fractions]}.
struct TerrainDataAsset {
    static constexpr const char* kAssetKind = "TerrainData";
};

/// The ground of the world. Building and placement code tells it from other colliders by its type.
class TerrainCollider : public Collider {
public:
    const std::shared_ptr<const TerrainData>& terrainData() const { return m_Data; }
    void SetTerrainData(std::shared_ptr<const TerrainData> data);
    bool concave() const override { return true; }
    /// The "TerrainData" asset designer data names; its heights are taken when the collider is enabled without any.
    const AssetRef<TerrainDataAsset>& terrainAsset() const { return m_TerrainAsset; }

    void OnEnable() override;

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, TerrainCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) override;

private:
    AssetRef<TerrainDataAsset> m_TerrainAsset;
    std::shared_ptr<const TerrainData> m_Data;
};

} // namespace kindling
