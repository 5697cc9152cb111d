#pragma once

#include "platform/navigation/nav_mesh_build_settings.h"

#include <string>
#include <string_view>

namespace kindling {

class Engine;
class NavMeshSource;

/// The navigation mesh of a loaded scene, baked from its static colliders.
struct SceneNavMesh {
    /// Name of the folder of baked meshes inside the user's data folder.
    static constexpr const char* kCacheFolder = "navmesh";

    /// Adds the static colliders of the active scene objects to `source`: every solid collider in the physics
    /// world that is not part of (or carried by) a rigid body, not a character controller and not on an object
    /// that walks by a NavMeshAgent. Boxes and meshes are taken as they are, terrains as height fields, spheres
    /// and capsules as eight-sided prisms around them. A collider whose shape reaches beyond the world's bounds
    /// (NavMeshSource::WORLD_EXTENT, or not finite) is left out with a logged error naming `where` (the scene),
    /// the collider, its object and its place.
    static void Collect(Engine& engine, NavMeshSource& source, std::string_view where);
    /// Where baked meshes are kept: kCacheFolder in EngineSettings::saveFolder, or in the default user data folder.
    static std::string CacheFolder(const Engine& engine);
    /// Bakes the mesh of the scene just built with `settings` (their cache folder set to CacheFolder) and makes
    /// Collect the source of later refreshes. False when there was nothing to bake or no mesh came out; the
    /// scene then has no mesh.
    static bool Bake(Engine& engine, NavMeshBuildSettings settings, std::string_view sceneName);
};

} // namespace kindling
