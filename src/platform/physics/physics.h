/*
 * Forwards physics calls made without an engine at hand to the current physics world. It holds no
 * state: each call looks up PhysicsWorld::Current() afresh, so settings and results belong to
 * whichever world is current at that moment, and one has to exist. The overloads differ only in
 * how they take a ray and hand back results; filters and distances go through unchanged, and the
 * convenience forms end in the same world calls as the full ones.
 */
#pragma once

#include "platform/physics/physics_world.h"
#include "platform/physics/ray.h"

#include <limits>
#include <vector>

namespace kindling {

class Collider;

/// Static calls on the current engine's physics world, for code that holds no engine (see PhysicsWorld for the
/// rules).
/// The forms that return vectors allocate; per-frame code uses the NonAlloc forms with storage of its own.
struct Physics {
    // The default mask of the ray and sphere casts; the overlap queries default to AllLayers
    // instead. A layer left out of this mask can thus be found by OverlapSphere and still be
    // passed over by a Raycast, unless the caller gives both the same mask.
    static constexpr uint32_t DefaultRaycastLayers = PhysicsWorld::DEFAULT_RAYCAST_LAYERS;
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    // The default reach of every cast, handed on to the world as a real infinity and not as some
    // large finite number.
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static Vector3 gravity() { return PhysicsWorld::Current().gravity(); }
    // Changes the world itself, so it holds for all users of that world and not just for the
    // caller.
    static void SetGravity(Vector3 gravity) { PhysicsWorld::Current().SetGravity(gravity); }
    static bool queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers(); }
    static void SetQueriesHitTriggers(bool hit) { PhysicsWorld::Current().SetQueriesHitTriggers(hit); }

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        // The world's query needs somewhere to write its hit; this one is dropped and only the yes
        // or no is kept. The type of the third argument picks the overload: Raycast(o, d, 5.0f)
        // lands here with a reach of 5, while a RaycastHit there selects the form above.
        RaycastHit hit;
        return Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        LayerMask mask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
    }
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              LayerMask mask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        // A fresh vector on each call, which is where the allocation comes from; the count that
        // the world returns is dropped.
        std::vector<RaycastHit> hits;
        PhysicsWorld::Current().RaycastAll(ray.origin, ray.direction, hits, maxDistance, mask, triggers);
        return hits;
    }
    static int RaycastNonAlloc(const Ray& ray, std::vector<RaycastHit>& hits, float maxDistance = Infinity,
                               LayerMask mask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        // Writes into the caller's vector and returns the world's count. Keeping the same vector
        // from frame to frame lets its capacity be reused, though it may still grow when more hits
        // arrive than it has room for.
        return PhysicsWorld::Current().RaycastAll(ray.origin, ray.direction, hits, maxDistance, mask, triggers);
    }
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, LayerMask mask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Current().SphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
    }
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           LayerMask mask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        // Mind the order: the radius follows the whole ray in this form, but sits between origin
        // and direction in the one it calls.
        return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, mask, triggers);
    }
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, LayerMask mask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        std::vector<Collider*> out;
        // The result holds plain pointers that own nothing, so it should not be kept beyond the
        // life of the colliders.
        PhysicsWorld::Current().OverlapSphere(center, radius, out, mask, triggers);
        return out;
    }
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::vector<Collider*>& out,
                                     LayerMask mask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return PhysicsWorld::Current().OverlapSphere(center, radius, out, mask, triggers);
    }
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(),
                                             LayerMask mask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        std::vector<Collider*> out;
        PhysicsWorld::Current().OverlapBox(center, halfExtents, orientation, out, mask, triggers);
        return out;
    }
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& out,
                                  Quaternion orientation = Quaternion::identity(), LayerMask mask = AllLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        // The orientation comes after the output vector in this signature but before it in the
        // world's call. In OverlapBox it comes straight after the extents, so switching between
        // the two forms means more than adding an argument.
        return PhysicsWorld::Current().OverlapBox(center, halfExtents, orientation, out, mask, triggers);
    }

    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true) {
        // Passing false for ignore asks for the pair to collide again; the same holds for the
        // layer form below.
        PhysicsWorld::Current().IgnoreCollision(a, b, ignore);
    }
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true) {
        PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
    }
    static bool GetIgnoreLayerCollision(int layer1, int layer2) {
        return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
    }
    // For code that moves transforms and then needs the physics world to know of it;
    // Collider::bounds makes the same call before reading a pose.
    static void SyncTransforms() { PhysicsWorld::Current().SyncTransforms(); }
};

} // namespace kindling
