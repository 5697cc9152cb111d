#pragma once

#include "platform/engine/engine_system.h"
#include "platform/physics/collision_mesh.h"
#include "platform/physics/terrain_collider.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kindling {

class DataErrors;

/// The meshes and terrains of the asset catalogue, read from their properties the first time a collider asks for
/// them and then shared by every collider that names them.
class PhysicsAssets : public EngineSystem {
public:
    explicit PhysicsAssets(Engine& engine) : m_Engine(engine) {}

    /// The mesh of the "Mesh" asset `name`; null, with an error line naming `user`, when it is missing or malformed.
    std::shared_ptr<const CollisionMesh> Mesh(std::string_view name, std::string_view user);
    /// The heights of the "TerrainData" asset `name`; null, with an error line naming `user`, as for meshes.
    std::shared_ptr<const TerrainData> Terrain(std::string_view name, std::string_view user);

    /// Reads every mesh and terrain of the asset catalogue once at load, so that a malformed one is a load error
    /// naming its place in data/assets.json rather than a collider left empty at run time.
    void CheckCatalogue(DataErrors& errors);

private:
    Engine& m_Engine;
    std::map<std::string, std::shared_ptr<const CollisionMesh>, std::less<>> m_Meshes;
    std::map<std::string, std::shared_ptr<const TerrainData>, std::less<>> m_Terrains;
};

} // namespace kindling
