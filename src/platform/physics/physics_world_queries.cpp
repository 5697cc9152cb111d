/*
 * Answers rays, sweeps and overlaps against the Bullet world, filtered by layer mask and trigger
 * setting. A cast checks its input, builds a callback that judges results, and walks the
 * broadphase with a CastWalk, which solves simple shapes through CastPrimitive and hands the rest
 * to Bullet. Both routes report to the same callback, whose m_closestHitFraction doubles as the
 * cut-off for later shape tests. Overlaps place a temporary probe and collect its contacts
 * instead. Transforms must be synchronised before the world is read: Raycast, RaycastAll,
 * SphereCast and Overlap do it themselves, while Sweep leaves it to its caller.
 */
#include "platform/engine/game_object.h"
#include "platform/physics/physics_world_internal.h"
#include "platform/physics/primitive_cast.h"

namespace kindling {

using namespace physics_internal;

// ---- queries ----

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction triggers) const {
    // UseGlobal defers to the world's own setting; a value that is neither Collide nor UseGlobal
    // leaves triggers out.
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && m_QueriesHitTriggers);
}

// The final verdict on one collider. Null is allowed, so a ColliderOf result can be passed in
// unchecked; self is the collider a sweep is made for, or null when there is none to leave out.
bool PhysicsWorld::Accepts(const Collider* c, uint32_t mask, bool hitTriggers, const Collider* self) {
    if (!c || c == self || !c->alive()) {
        return false;
    }
    // The layer is a bit index, so it has to stay below 32: layer 3 tests bit 8, which a mask of 8
    // accepts and a mask of 7 refuses.
    if ((mask & (1u << c->gameObject().layer())) == 0) {
        return false;
    }
    return hitTriggers || !c->m_IsTrigger;
}

// Cheap test made before any shape work. For a lone collider it is the full verdict, but for a
// body true only means that some part qualifies, so callbacks must still run Accepts on the part
// actually hit.
bool PhysicsWorld::MayAccept(const btCollisionObject* object, uint32_t mask, bool hitTriggers, const Collider* self) {
    // The user index says which type the user pointer has; casting without this check would read a
    // Rigidbody as a Collider.
    if (object->getUserIndex() != OBJECT_BODY) {
        return Accepts(static_cast<const Collider*>(object->getUserPointer()), mask, hitTriggers, self);
    }
    // The hit part is judged once it is known; a body none of whose parts the query could take is passed over
    // before any shape test, so crowds of bodies on other layers cost a query only their boxes.
    const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
    // A body without parts yields false here and is skipped.
    return std::any_of(body->m_Parts.begin(), body->m_Parts.end(),
                       [&](const Collider* part) { return Accepts(part, mask, hitTriggers, self); });
}

namespace {

// The triangle index field does double duty: for a compound it holds the child index, for a mesh
// the triangle. Without shape info there is no part, which is -1.
int PartOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

/// What the ray queries share: the layer and trigger filter, and turning a result into a hit.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    // Kept because a ray result carries only a fraction, from which Fill works out the point.
    btVector3 from, to;

    FilteredRay(uint32_t mask_, bool triggers_, const btVector3& from_, const btVector3& to_)
        : mask(mask_), triggers(triggers_), from(from_), to(to_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                                       nullptr);
    }

    /// The collider a result belongs to when the query takes it; nullptr for a start inside or a filtered one.
    Collider* Accept(const btCollisionWorld::LocalRayResult& r, int& part) const {
        // The limit is a fraction, so it grows with the ray: 0.01 mm on a 10 m ray, 1 mm on a 1000
        // m one.
        if (r.m_hitFraction <= START_FRACTION) {
            return nullptr;
        }
        // Written only past the start check, so callers set their part to -1 beforehand.
        part = PartOf(r.m_localShapeInfo);
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, part);
        return PhysicsWorld::Accepts(c, mask, triggers, nullptr) ? c : nullptr;
    }

    // Writes everything but the distance, which each query sets itself because the ray's length is
    // not known here.
    void Fill(RaycastHit& hit, const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace, Collider* c,
              int part) const {
        // A local normal needs only the object's rotation; applying the whole transform would add
        // its position to a direction.
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(normal.normalized());
        hit.collider = c;
        // For a compound the part is a child index, not a triangle, so only concave colliders pass
        // it on.
        hit.triangleIndex = c->concave() ? part : -1;
    }
};

// Keeps the nearest hit by overwriting the caller's RaycastHit whenever a nearer one is accepted.
// It does not compare fractions itself but relies on being given only results in front of
// m_closestHitFraction, as Exact ensures.
struct ClosestRay : FilteredRay {
    RaycastHit* hit;

    ClosestRay(uint32_t mask_, bool triggers_, RaycastHit* hit_, const btVector3& from_, const btVector3& to_)
        : FilteredRay(mask_, triggers_, from_, to_), hit(hit_) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = -1;
        Collider* c = Accept(r, part);
        if (!c) {
            // Returning the old fraction leaves the ray at its current length, so a refused
            // collider does not hide what lies behind it.
            return m_closestHitFraction;
        }
        // Shortens the ray for all later tests, while setting m_collisionObject is what makes
        // hasHit() true in Raycast.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        Fill(*hit, r, normalInWorldSpace, c, part);
        return r.m_hitFraction;
    }
};

// Collects one hit per collider. Unlike ClosestRay it never lowers m_closestHitFraction, since a
// shorter ray would lose the colliders further on.
struct AllRays : FilteredRay {
    std::vector<RaycastHit>* hits;
    float length;

    AllRays(uint32_t mask_, bool triggers_, std::vector<RaycastHit>* hits_, const btVector3& from_,
            const btVector3& to_, float length_)
        : FilteredRay(mask_, triggers_, from_, to_), hits(hits_), length(length_) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = -1;
        Collider* c = Accept(r, part);
        if (!c) {
            return m_closestHitFraction;
        }
        m_collisionObject = r.m_collisionObject;
        const float distance = r.m_hitFraction * length;
        RaycastHit* slot = nullptr;
        // The same collider can report more than once, for example through several triangles of a
        // mesh. With 5 m stored, a result at 3 m replaces it and one at 7 m is dropped.
        for (RaycastHit& h : *hits) {
            if (h.collider.raw() == c) {
                slot = &h;
                break;
            }
        }
        if (slot && slot->distance <= distance) {
            return m_closestHitFraction; // one hit per collider: its nearest
        }
        if (!slot) {
            hits->emplace_back();
            // The pointer stays valid because the vector does not grow again before the slot is
            // filled.
            slot = &hits->back();
        }
        Fill(*slot, r, normalInWorldSpace, c, part);
        slot->distance = distance;
        return m_closestHitFraction;
    }
};

// Keeps the nearest sweep hit in two modes. With self set it serves a mover, which may start in
// contact and skips the colliders IgnoresMover names; with self null it is a plain query, which
// drops hits at its start.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    uint32_t mask;
    bool triggers;
    const Collider* self;
    const PhysicsWorld* world;
    // Must be of unit length and in world space, as the limits on n.dot(direction) below depend on
    // it.
    btVector3 direction;
    // Stays null until a hit is accepted; Sweep reads it as the sign of success.
    Collider* collider = nullptr;
    btVector3 point, normal;
    int part = -1;

    ClosestSweep(uint32_t mask_, bool triggers_, const Collider* self_, const PhysicsWorld* world_,
                 const btVector3& direction_)
        : mask(mask_), triggers(triggers_), self(self_), world(world_), direction(direction_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                                       self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // On equal fractions the first result reported stays. Only a plain query drops hits at the
        // start: a mover resting against a wall has to see that wall at fraction 0.
        if (r.m_hitFraction >= m_closestHitFraction || (!self && r.m_hitFraction <= START_FRACTION)) {
            return m_closestHitFraction;
        }
        const int index = PartOf(r.m_localShapeInfo);
        Collider* c = PhysicsWorld::ColliderOf(r.m_hitCollisionObject, index);
        if (!PhysicsWorld::Accepts(c, mask, triggers, self) || (self && world->IgnoresMover(*self, *c))) {
            return m_closestHitFraction;
        }
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal shorter than 1e-6 has no usable direction, and normalising it would blow up
        // rounding errors or divide by zero.
        if (n.length2() < 1e-12f) {
            return m_closestHitFraction;
        }
        n.normalize();
        if (self) {
            // A mover already touching a surface is stopped by it only when moving into it.
            if (n.dot(direction) > -1e-3f) {
                // Moving along (1, 0, 0) over a floor with normal (0, 1, 0) gives 0, so the floor
                // does not stop the mover; heading down into it at 45 degrees gives about -0.71
                // and does. The small negative limit lets nearly parallel motion slide.
                return m_closestHitFraction;
            }
        } else if (n.dot(direction) > 0.0f) {
            n = -n; // always facing the caster
        }
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        // Already in world space despite the field's name; Exact passes on the point that
        // CastPrimitive has transformed.
        point = r.m_hitPointLocal;
        normal = n;
        part = index;
        return r.m_hitFraction;
    }
};

/// The broadphase walk of a ray or a sweep. Boxes, spheres and capsules (also as the parts of a body) are solved
/// exactly for rays and sphere sweeps; every other shape, and every other swept shape, is left to Bullet.
struct CastWalk : btBroadphaseRayCallback {
    btVector3 from, to;
    btTransform fromPose, toPose;
    // Exactly one of ray and sweep is set after construction and before the walk; Closest and
    // process take the sweep whenever ray is null. A sweep also needs swept, for the shapes left
    // to Bullet.
    btCollisionWorld::RayResultCallback* ray = nullptr;
    btCollisionWorld::ConvexResultCallback* sweep = nullptr;
    const btConvexShape* swept = nullptr;
    /// The swept sphere's radius, or a negative value when the swept shape is not a sphere.
    btScalar sphereRadius = -1.0f;

    CastWalk(const btTransform& from_, const btTransform& to_)
        : from(from_.getOrigin()), to(to_.getOrigin()), fromPose(from_), toPose(to_) {
        const btVector3 delta = to - from;
        // A path of no length cannot be normalised, so any unit axis stands in; m_lambda_max then
        // comes out near 0.
        const btVector3 dir = delta.fuzzyZero() ? btVector3(1, 0, 0) : delta.normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase multiplies by these inverses in its box tests, so an axis without
            // motion gets a huge value instead of a division by zero. The signs tell it which side
            // of a box is met first.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        // As dir has unit length this is the length of the path: from the origin to (0, 0, 40) it
        // is 40.
        m_lambda_max = dir.dot(delta);
    }

    btScalar Closest() const { return ray ? ray->m_closestHitFraction : sweep->m_closestHitFraction; }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than fraction 0, so the remaining shape tests are spared.
        if (Closest() == 0.0f) {
            return false;
        }
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btBroadphaseProxy* handle = object->getBroadphaseHandle();
        if (ray ? !ray->needsCollision(handle) : !sweep->needsCollision(handle)) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        // A compound is solved exactly only when all its children qualify; a single mesh child
        // sends the whole object to Bullet, so no part is tested by both routes.
        if ((ray || sphereRadius >= 0.0f) && AllPrimitive(*shape)) {
            if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    // The child index travels along as the part, from which ColliderOf finds the
                    // collider that was hit.
                    Exact(object, *compound->getChildShape(i), pose * compound->getChildTransform(i), i);
                }
            } else {
                Exact(object, *shape, pose, -1);
            }
        } else if (ray) {
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, shape, pose, *ray);
        } else {
            btCollisionWorld::objectQuerySingle(swept, fromPose, toPose, object, shape, pose, *sweep, 0.0f);
        }
        return true;
    }

    // Solves one primitive and reports it in the form Bullet uses, so the callbacks cannot tell
    // the routes apart. The comparison is strict: with Closest() still at 1, a hit exactly at the
    // end of the path is dropped.
    void Exact(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose, int part) {
        btScalar fraction = 1.0f;
        btVector3 normal, point;
        if (CastPrimitive(shape, pose, from, to, ray ? 0.0f : sphereRadius, fraction, normal, point) !=
                PrimitiveCastResult::Hit ||
            !(fraction < Closest())) {
            return;
        }
        // Lives on the stack and is only pointed to by the result, so a callback must copy the
        // index and not keep the pointer.
        btCollisionWorld::LocalShapeInfo info{-1, part};
        btCollisionWorld::LocalShapeInfo* infoOrNone = part >= 0 ? &info : nullptr;
        if (ray) {
            btCollisionWorld::LocalRayResult result(object, infoOrNone, normal, fraction);
            // CastPrimitive returns world space normals, hence true; false would rotate them a
            // second time.
            ray->addSingleResult(result, true);
        } else {
            btCollisionWorld::LocalConvexResult result(object, infoOrNone, normal, point, fraction);
            sweep->addSingleResult(result, true);
        }
    }
};

// Gathers the colliders that touch the probe, each once however many contact points it has.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    uint32_t mask;
    bool triggers;
    const btCollisionObject* probe;
    std::vector<Collider*>* out;

    OverlapCollector(uint32_t mask_, bool triggers_, const btCollisionObject* probe_, std::vector<Collider*>* out_)
        : mask(mask_), triggers(triggers_), probe(probe_), out(out_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                                       nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Contacts with a positive distance are close but apart. Exactly 0 counts as touching.
        if (cp.getDistance() > 0.0f) {
            return 0.0f;
        }
        // The probe may be on either side of the pair, and the index has to be taken from the same
        // side as the other object.
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = PhysicsWorld::ColliderOf(other, probeFirst ? index1 : index0);
        if (PhysicsWorld::Accepts(c, mask, triggers, nullptr) && std::find(out->begin(), out->end(), c) == out->end()) {
            out->push_back(c);
        }
        return 0.0f;
    }
};

} // namespace

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    SyncTransforms();
    const float length = ClampDistance(maxDistance);
    // Negating >= also refuses a NaN direction, and ClampDistance has already turned a NaN
    // distance into 0. An infinite direction passes the length test, so Finite has to catch it.
    if (length <= 0.0f || !(direction.sqrMagnitude() >= 1e-12f) || !Finite(origin) || !Finite(direction)) {
        return false;
    }
    const btVector3 from = ToBt(origin);
    // The direction is normalised, so its own length does not matter: (0, 0, 5) with a distance of
    // 10 ends 10 units away.
    const btVector3 to = ToBt(origin + direction.normalized() * length);
    ClosestRay callback(mask, HitTriggers(triggers), &hit, from, to);
    CastWalk walk(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to));
    walk.ray = &callback;
    m_World->getBroadphase()->rayTest(from, to, walk);
    if (!callback.hasHit()) {
        return false;
    }
    hit.distance = callback.m_closestHitFraction * length;
    return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             LayerMask mask, QueryTriggerInteraction triggers) {
    SyncTransforms();
    // Cleared before the checks, so refused input does not leave the hits of an earlier query.
    hits.clear();
    const float length = ClampDistance(maxDistance);
    if (length <= 0.0f || !(direction.sqrMagnitude() >= 1e-12f) || !Finite(origin) || !Finite(direction)) {
        return 0;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction.normalized() * length);
    AllRays callback(mask, HitTriggers(triggers), &hits, from, to, length);
    CastWalk walk(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to));
    walk.ray = &callback;
    m_World->getBroadphase()->rayTest(from, to, walk);
    // Equal distances are ordered by serial, which keeps the result independent of the order in
    // which the broadphase visits objects.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider.raw()->serial() < b.collider.raw()->serial();
    });
    return static_cast<int>(hits.size());
}

// The sweep behind SphereCast, also usable for a mover through self. It writes hit only on
// success.
bool PhysicsWorld::Sweep(const btConvexShape& shape, Vector3 origin, Quaternion orientation, Vector3 direction,
                         float distance, uint32_t mask, bool hitTriggers, const Collider* self, RaycastHit& hit) {
    const float length = ClampDistance(distance);
    if (length <= 0.0f || !(direction.sqrMagnitude() >= 1e-12f) || !Finite(origin) || !Finite(direction)) {
        return false;
    }
    const Vector3 dir = direction.normalized();
    const btTransform from = ToBt(origin, orientation);
    // Both poses share one orientation: the shape slides without turning.
    const btTransform to = ToBt(origin + dir * length, orientation);
    ClosestSweep callback(mask, hitTriggers, self, this, ToBt(dir));
    CastWalk walk(from, to);
    walk.sweep = &callback;
    walk.swept = &shape;
    // Only a sphere gets a radius here; any other shape keeps the negative default and goes to
    // Bullet.
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        walk.sphereRadius = static_cast<const btSphereShape&>(shape).getRadius();
    }
    // The broadphase grows each box it tests by the swept shape's box at its start.
    btVector3 lo, hi;
    // Only the rotation is used, so the box is relative to the shape's origin: a sphere of radius
    // 0.5 gives -0.5 to 0.5 on each axis. Including the position would shift every box tested.
    shape.getAabb(btTransform(from.getRotation()), lo, hi);
    m_World->getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), walk, lo, hi);
    if (!callback.collider) {
        return false;
    }
    hit.point = FromBt(callback.point);
    hit.normal = FromBt(callback.normal);
    hit.distance = callback.m_closestHitFraction * length;
    hit.collider = callback.collider;
    hit.triangleIndex = callback.collider->concave() ? callback.part : -1;
    return true;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggerInteraction triggers) {
    SyncTransforms();
    if (!std::isfinite(radius)) {
        return false;
    }
    // A sphere of zero or negative radius is cast as a plain ray.
    if (!(radius > 0.0f)) {
        return Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    btSphereShape sphere(radius);
    return Sweep(sphere, origin, Quaternion::identity(), direction, maxDistance, mask, HitTriggers(triggers), nullptr,
                 hit);
}

int PhysicsWorld::Overlap(btCollisionShape& shape, Vector3 center, Quaternion orientation, std::vector<Collider*>& out,
                          LayerMask mask, QueryTriggerInteraction triggers) {
    SyncTransforms();
    out.clear();
    if (!Finite(center) || !Finite(orientation)) {
        return 0;
    }
    // The probe is never added to the world, so other queries and the simulation do not see it. It
    // borrows the caller's shape for this call only.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBt(center, orientation));
    OverlapCollector callback(mask, HitTriggers(triggers), &probe, &out);
    m_World->contactTest(&probe, callback);
    // Sorted by serial for an order that does not depend on how contacts were found.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                                QueryTriggerInteraction triggers) {
    if (!std::isfinite(radius)) {
        // Overlap, which normally clears the list, is not reached on this path.
        out.clear();
        return 0;
    }
    // A negative radius is treated as 0, which tests a single point.
    btSphereShape sphere(std::max(radius, 0.0f));
    return Overlap(sphere, center, Quaternion::identity(), out, mask, triggers);
}

int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, std::vector<Collider*>& out,
                             LayerMask mask, QueryTriggerInteraction triggers) {
    // Signs are dropped, so (-1, 2, 1) means the same box as (1, 2, 1).
    const Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (!Finite(half)) {
        out.clear();
        return 0;
    }
    btBoxShape box(ToBt(half));
    box.setMargin(0.0f);
    return Overlap(box, center, orientation, out, mask, triggers);
}

// Tells which colliders a mover passes through: those on its own game object, compared by address,
// and those that Collides rules out for the pair.
bool PhysicsWorld::IgnoresMover(const Collider& mover, const Collider& other) const {
    if (&mover.gameObject() == &other.gameObject() || !Collides(mover, other)) {
        return true;
    }
    return false;
}

} // namespace kindling
