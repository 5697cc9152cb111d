#pragma once

// What the parts of the physics world (physics_world*.cpp) share: the Bullet objects behind the world and the small
// helpers of every section. Internal to the physics folder.

#include "platform/physics/bullet_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kindling::physics_internal {

// User index of our Bullet objects: what the user pointer points to.
inline constexpr int OBJECT_COLLIDER = 0;
inline constexpr int OBJECT_BODY = 1;

/// Hits closer than this to the start of a query belong to colliders the query starts in (or touches).
inline constexpr btScalar START_FRACTION = 1e-6f;
/// Resting contacts hover about this far apart and still count as touching.
inline constexpr btScalar CONTACT_SLOP = 0.01f;

inline uint64_t KeyOf(const Collider& c) {
    return c.serial();
}

inline bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline float ClampDistance(float maxDistance) {
    if (!(maxDistance > 0.0f)) {
        return 0.0f;
    }
    return std::min(maxDistance, PhysicsWorld::MAX_QUERY_DISTANCE);
}

inline Rigidbody* BodyOfObject(const btCollisionObject* object) {
    if (object->getUserIndex() == OBJECT_BODY) {
        return static_cast<Rigidbody*>(object->getUserPointer());
    }
    return static_cast<Collider*>(object->getUserPointer())->attachedRigidbody();
}

} // namespace kindling::physics_internal

namespace kindling {

struct PhysicsWorld::Bullet {
    struct PairFilter : btOverlapFilterCallback {
        PhysicsWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return world->NeedsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btEmptyShape empty;
};

} // namespace kindling
