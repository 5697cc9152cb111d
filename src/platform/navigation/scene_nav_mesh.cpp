/*
 * Turns the scene's solid, unmoving colliders into triangles and height fields and has a
 * navigation mesh baked from them. Bake hands the navigation system a callback that runs Collect
 * for later refreshes, then runs Collect itself and passes the result on with the cache folder
 * filled in. Collect filters the engine's colliders through Static, lets AddCollider translate
 * those that pass, and takes back whatever lands outside the world's bounds.
 */
#include "platform/navigation/scene_nav_mesh.h"

#include "platform/engine/component_type.h"
#include "platform/engine/engine.h"
#include "platform/engine/user_folders.h"
#include "platform/math/mathf.h"
#include "platform/math/text.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <typeinfo>
#include <vector>

namespace kindling {

namespace {

constexpr int kPrismSides = 8;

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

/// Adds the triangle facing away from `inside`.
void AddFacingOut(NavMeshSource& source, Vector3 a, Vector3 b, Vector3 c, Vector3 inside) {
    // The sign of the dot product tells whether the normal points away from `inside`; if not,
    // swapping b and c turns it round. Callers may list corners in either order, as long as
    // `inside` lies within a convex shape.
    const Vector3 normal = Vector3::Cross(b - a, c - a);
    if (Vector3::Dot(normal, (a + b + c) * (1.0f / 3.0f) - inside) >= 0.0f) {
        source.AddTriangle(a, b, c);
    } else {
        source.AddTriangle(a, c, b);
    }
}

/// An eight-sided prism around a round shape: its axis along `rotation`'s up, `halfLength` from the centre to
/// each end, its sides touching the circle of `radius` from outside so that it never falls short of the shape.
void AddPrism(NavMeshSource& source, Vector3 center, Quaternion rotation, float radius, float halfLength) {
    // The middle of a flat side is nearest the axis, so the corners move out until that middle
    // lies on the circle: a radius of 0.5 gives 0.5 / cos(22.5 degrees) = 0.541.
    const float outer = radius / std::cos(Mathf::PI / kPrismSides);
    const Vector3 up = rotation * Vector3(0, halfLength, 0);
    Vector3 rim[kPrismSides];
    for (int i = 0; i < kPrismSides; ++i) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / kPrismSides;
        rim[i] = rotation * Vector3(std::cos(angle) * outer, 0, std::sin(angle) * outer);
    }
    const Vector3 top = center + up, bottom = center - up;
    for (int i = 0; i < kPrismSides; ++i) {
        const Vector3 r0 = rim[i], r1 = rim[(i + 1) % kPrismSides];
        AddFacingOut(source, top, top + r0, top + r1, center);
        AddFacingOut(source, bottom, bottom + r1, bottom + r0, center);
        AddFacingOut(source, top + r0, bottom + r0, bottom + r1, center);
        AddFacingOut(source, top + r0, bottom + r1, top + r1, center);
    }
}

bool Static(const Collider& collider) {
    // A shape that moves would leave a false obstacle in the mesh where it stood at baking time,
    // so bodies and walkers are turned away.
    return collider.registered() && !collider.isTrigger() && collider.attachedRigidbody() == nullptr &&
           dynamic_cast<const CharacterController*>(&collider) == nullptr &&
           collider.GetComponentInParent<NavMeshAgent>(true) == nullptr;
}

// Tries the collider types in turn; one that matches none of them, or a mesh or terrain without
// data, adds nothing.
void AddCollider(NavMeshSource& source, const Collider& collider) {
    const Transform& t = collider.transform();
    const Vector3 scale = Abs(t.lossyScale());
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        source.AddBox(t.TransformPoint(box->center()), Abs(Vector3::Scale(box->size(), scale)), t.rotation());
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // The largest axis wins, so the shape stays round: radius 0.5 under scale (1, 3, 2)
        // becomes 1.5. The same length serves as half height, so the prism also covers the
        // sphere's top and bottom.
        const float radius = sphere->radius() * std::max(scale.x, std::max(scale.y, scale.z));
        AddPrism(source, t.TransformPoint(sphere->center()), Quaternion::identity(), radius, radius);
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        // The capsule's axis is turned onto the prism's up; the radius grows with the larger of the other axes.
        const int axis = std::clamp(capsule->direction(), 0, 2);
        const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
        const float across = axis == 0   ? std::max(scale.y, scale.z)
                             : axis == 1 ? std::max(scale.x, scale.z)
                                         : std::max(scale.x, scale.y);
        const float radius = capsule->radius() * across;
        // The height includes the caps, so half of it reaches the tip. It never falls below the
        // radius: height 1 and radius 0.5 under scale (2, 1, 2) give radius 1 and half 1, not 0.5.
        const float half = std::max(capsule->height() * along * 0.5f, radius);
        const Quaternion toAxis = axis == 0   ? Quaternion::Euler(0, 0, 90)
                                  : axis == 2 ? Quaternion::Euler(90, 0, 0)
                                              : Quaternion::identity();
        AddPrism(source, t.TransformPoint(capsule->center()), t.rotation() * toAxis, radius, half);
    } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
        if (const auto& shared = mesh->sharedMesh()) {
            std::vector<Vector3> world;
            world.reserve(shared->vertices.size());
            for (const Vector3& v : shared->vertices) {
                world.push_back(t.TransformPoint(v));
            }
            const std::string where = "MeshCollider on \"" + collider.gameObject().name() + "\"";
            source.AddMesh(world, shared->triangles, NavArea::WALKABLE, where.c_str());
        }
    } else if (const auto* terrain = dynamic_cast<const TerrainCollider*>(&collider)) {
        // Terrains are never turned: their grid runs along the world's axes from the object's position.
        if (const auto& data = terrain->terrainData()) {
            const std::string where = "TerrainCollider on \"" + collider.gameObject().name() + "\"";
            source.AddHeightField(t.position(), data->resolution, Vector3::Scale(data->size, scale), data->heights,
                                  NavArea::WALKABLE, where.c_str());
        }
    }
}

} // namespace

void SceneNavMesh::Collect(Engine& engine, NavMeshSource& source, std::string_view where) {
    for (const Collider* collider : engine.FindObjectsOfType<Collider>()) {
        if (!Static(*collider)) {
            continue;
        }
        // Marks the end of the source so that this collider's share alone can be tested and cut
        // off again, leaving the earlier ones in place.
        const NavMeshSource::Mark before = source.mark();
        AddCollider(source, *collider);
        if (!source.WithinWorld(before)) {
            source.Truncate(before);
            // This is the object's own position, which may be within bounds while its shape
            // reaches out.
            const Vector3 at = collider->transform().position();
            Log::Error(std::string(where) + ": navigation: " + ReadableTypeName(typeid(*collider)) + " on \"" +
                       collider->gameObject().name() + "\" at (" + FormatFloat(at.x) + ", " + FormatFloat(at.y) + ", " +
                       FormatFloat(at.z) + ") reaches beyond the world's bounds (" +
                       FormatFloat(NavMeshSource::WORLD_EXTENT) + " m from the origin); left out of the mesh");
        }
    }
}

std::string SceneNavMesh::CacheFolder(const Engine& engine) {
    const std::string& saves = engine.settings().saveFolder;
    return (std::filesystem::path(saves.empty() ? UserFolders::DefaultDataFolder() : saves) / kCacheFolder).string();
}

bool SceneNavMesh::Bake(Engine& engine, NavMeshBuildSettings settings, std::string_view sceneName) {
    NavigationSystem& navigation = engine.System<NavigationSystem>();
    // Set before the empty check, so a scene with nothing to bake still has a collector. The name
    // is copied because the callback outlives the view; the engine is held by reference and must
    // outlive the callback.
    navigation.SetSourceCollector(
        [&engine, where = std::string(sceneName)](NavMeshSource& source) { Collect(engine, source, where); });
    NavMeshSource source;
    Collect(engine, source, sceneName);
    if (source.empty()) {
        Log::Warning(std::string(sceneName) + ": navigation: the scene has no static colliders to bake a mesh from");
        // Drops a mesh left from before, so that agents do not walk on ground that is no longer
        // there.
        navigation.Clear();
        return false;
    }
    settings.cacheFolder = CacheFolder(engine);
    return navigation.Bake(source, settings, sceneName);
}

} // namespace kindling
