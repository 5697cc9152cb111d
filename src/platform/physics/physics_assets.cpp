/*
 * Turns the mesh and terrain entries of the asset catalogue from JSON into shared, read-only data
 * kept by name. Two readers check an entry and build its data, stopping at the first problem with
 * null and a sentence that says what is wrong. A run-time lookup goes to the cache, then to the
 * catalogue, then through a reader, and logs the problem if it ends with nothing. The load-time
 * check runs the same readers over the whole catalogue, so entries that pass are already cached
 * when a collider asks for them, and failures go to the load errors instead of the log.
 */
#include "platform/physics/physics_assets.h"

#include "platform/data/asset_catalog.h"
#include "platform/data/data_errors.h"
#include "platform/data/data_folder.h"
#include "platform/engine/engine.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace kindling {

namespace {

bool Finite(const nlohmann::json& value) {
    // The type test must come first, because get<double>() throws on a string or an object.
    return value.is_number() && std::isfinite(value.get<double>());
}

bool ReadVector(const nlohmann::json& value, Vector3& out) {
    if (!value.is_array() || value.size() != 3 || !Finite(value[0]) || !Finite(value[1]) || !Finite(value[2])) {
        return false;
    }
    // `out` is written only after all three parts have passed, so on failure the caller's vector
    // keeps its old value.
    out = Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
    return true;
}

void Fail(std::string_view user, std::string_view kind, std::string_view name, const std::string& problem) {
    Log::Error(std::string(user) + ": " + std::string(kind) + " \"" + std::string(name) + "\": " + problem +
               "; the collider stays empty.");
}

// Each null return sets `problem` first, and the callers print that text as it stands. Two empty
// lists pass and give a mesh without triangles.
std::shared_ptr<const CollisionMesh> ReadMesh(const nlohmann::json& properties, std::string& problem) {
    auto mesh = std::make_shared<CollisionMesh>();
    const auto vertices = properties.find("vertices");
    const auto triangles = properties.find("triangles");
    if (vertices == properties.end() || !vertices->is_array() || triangles == properties.end() ||
        !triangles->is_array()) {
        problem = "expected a list \"vertices\" of [x, y, z] and a list \"triangles\" of vertex indices";
        return nullptr;
    }
    for (size_t i = 0; i < vertices->size(); ++i) {
        Vector3 v;
        if (!ReadVector((*vertices)[i], v)) {
            problem = "vertices[" + std::to_string(i) + "] is not [x, y, z]";
            return nullptr;
        }
        mesh->vertices.push_back(v);
    }
    // Six indices make two triangles; a seventh would start a triangle with only one corner.
    if (triangles->size() % 3 != 0) {
        problem = "the triangle list must hold three vertex indices per triangle";
        return nullptr;
    }
    for (size_t i = 0; i < triangles->size(); ++i) {
        const auto& index = (*triangles)[i];
        // The vertices have to be read before this loop, since their count is the upper bound. The
        // range is judged in 64 bits, ahead of the narrowing to int below. With 4 vertices, 0 to 3
        // pass while -1 and 4 are refused.
        if (!index.is_number_integer() || index.get<int64_t>() < 0 ||
            index.get<int64_t>() >= static_cast<int64_t>(mesh->vertices.size())) {
            problem = "triangles[" + std::to_string(i) + "] names no vertex";
            return nullptr;
        }
        mesh->triangles.push_back(index.get<int>());
    }
    return mesh;
}

std::shared_ptr<const TerrainData> ReadTerrain(const nlohmann::json& properties, std::string& problem) {
    auto terrain = std::make_shared<TerrainData>();
    const auto resolution = properties.find("resolution");
    const auto size = properties.find("size");
    const auto heights = properties.find("heights");
    // Two samples a side are the fewest that enclose a cell. The upper bound limits the square
    // taken below to 4097 × 4097 = 16,785,409 samples.
    if (resolution == properties.end() || !resolution->is_number_integer() || resolution->get<int64_t>() < 2 ||
        resolution->get<int64_t>() > 4097) {
        problem = "expected a \"resolution\" of 2 to 4097 samples a side";
        return nullptr;
    }
    terrain->resolution = resolution->get<int>();
    if (size == properties.end() || !ReadVector(*size, terrain->size)) {
        problem = "expected a \"size\" [x, y, z] in metres";
        return nullptr;
    }
    const size_t count = static_cast<size_t>(terrain->resolution) * static_cast<size_t>(terrain->resolution);
    // The length is compared before anything is reserved, so memory is set aside only for heights
    // the data really holds. A resolution of 3 asks for exactly 9 numbers.
    if (heights == properties.end() || !heights->is_array() || heights->size() != count) {
        problem = "expected a list \"heights\" of resolution × resolution (" + std::to_string(count) + ") numbers";
        return nullptr;
    }
    terrain->heights.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!Finite((*heights)[i])) {
            problem = "heights[" + std::to_string(i) + "] is not a number";
            return nullptr;
        }
        terrain->heights.push_back((*heights)[i].get<float>());
    }
    return terrain;
}

} // namespace

std::shared_ptr<const CollisionMesh> PhysicsAssets::Mesh(std::string_view name, std::string_view user) {
    // The map compares with std::less<>, so the string_view is looked up without building a
    // std::string.
    if (const auto it = m_Meshes.find(name); it != m_Meshes.end()) {
        return it->second;
    }
    const nlohmann::json* properties = m_Engine.System<AssetCatalog>().Find(CollisionMeshAsset::kAssetKind, name);
    // This text survives only when the catalogue has no entry of that name; ReadMesh replaces it
    // whenever it fails.
    std::string problem = "there is no such asset";
    std::shared_ptr<const CollisionMesh> mesh = properties ? ReadMesh(*properties, problem) : nullptr;
    // A failure is not cached, so each later request for the same name reads the entry and logs
    // the line again.
    if (!mesh) {
        Fail(user, CollisionMeshAsset::kAssetKind, name, problem);
        return nullptr;
    }
    m_Meshes.emplace(std::string(name), mesh);
    return mesh;
}

// Follows the same path as Mesh, but with a map of its own, so a mesh and a terrain may bear the
// same name.
std::shared_ptr<const TerrainData> PhysicsAssets::Terrain(std::string_view name, std::string_view user) {
    if (const auto it = m_Terrains.find(name); it != m_Terrains.end()) {
        return it->second;
    }
    const nlohmann::json* properties = m_Engine.System<AssetCatalog>().Find(TerrainDataAsset::kAssetKind, name);
    std::string problem = "there is no such asset";
    std::shared_ptr<const TerrainData> terrain = properties ? ReadTerrain(*properties, problem) : nullptr;
    if (!terrain) {
        Fail(user, TerrainDataAsset::kAssetKind, name, problem);
        return nullptr;
    }
    m_Terrains.emplace(std::string(name), terrain);
    return terrain;
}

void PhysicsAssets::CheckCatalogue(DataErrors& errors) {
    const AssetCatalog& catalogue = m_Engine.System<AssetCatalog>();
    const auto report = [&errors](std::string_view kind, const std::string& name, const DataPlace* place,
                                  const std::string& problem) {
        const std::string message = std::string(kind) + " \"" + name + "\": " + problem;
        // An entry that comes without a place is reported under the catalogue file's display name
        // instead.
        if (place) {
            errors.Add(*place, message);
        } else {
            errors.AddLine(DataFolder::DisplayName(AssetCatalog::kFileName) + ": " + message);
        }
    };
    catalogue.ForEach(CollisionMeshAsset::kAssetKind,
                      [&](const std::string& name, const nlohmann::json& properties, const DataPlace* place) {
                          std::string problem;
                          if (auto mesh = ReadMesh(properties, problem)) {
                              // emplace leaves an existing entry alone, so a mesh that colliders
                              // already share is not swapped for a second copy.
                              m_Meshes.emplace(name, std::move(mesh));
                          } else {
                              report(CollisionMeshAsset::kAssetKind, name, place, problem);
                          }
                      });
    catalogue.ForEach(TerrainDataAsset::kAssetKind,
                      [&](const std::string& name, const nlohmann::json& properties, const DataPlace* place) {
                          std::string problem;
                          if (auto terrain = ReadTerrain(properties, problem)) {
                              m_Terrains.emplace(name, std::move(terrain));
                          } else {
                              report(TerrainDataAsset::kAssetKind, name, place, problem);
                          }
                      });
}

} // namespace kindling
