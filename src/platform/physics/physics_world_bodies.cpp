/*
 * Registers colliders and rigid bodies with the Bullet world and keeps the links between them
 * right. BindCollider makes a solid convex collider below a body a child of that body's compound
 * shape, while triggers, meshes, controllers and bodiless colliders get a collision object of
 * their own; UnbindCollider undoes either. When a body's parts change, RebuildBodyShape makes a
 * new compound and works out the inertia again. FindBody looks bodies up through the per-transform
 * lists in m_Watched, so a body has to be linked there before colliders can bind to it, and
 * unlinked before they are bound elsewhere.
 */
#include "platform/physics/physics_world_internal.h"

#include "platform/engine/engine.h"
#include "platform/physics/inertia.h"

namespace kindling {

using namespace physics_internal;

// ---- registration ----

PhysicsWorld::Watched& PhysicsWorld::Watch(Transform& transform) {
    if (transform.changeQueue() == &m_Changed) {
        return m_Watched[transform.changeSlot()];
    }
    uint32_t slot;
    // Released slots are emptied and reused, not erased, so the slot numbers stored in other
    // transforms stay right: after slot 3 is released, the next new transform gets 3.
    if (!m_FreeWatched.empty()) {
        slot = m_FreeWatched.back();
        m_FreeWatched.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_Watched.size());
        m_Watched.emplace_back();
    }
    m_Watched[slot] = Watched{&transform, nullptr, nullptr};
    transform.AttachChangeQueue(&m_Changed, slot);
    transform.SetInChangeQueue(false);
    return m_Watched[slot];
}

const PhysicsWorld::Watched* PhysicsWorld::WatchedOf(const Transform& transform) const {
    return transform.changeQueue() == &m_Changed ? &m_Watched[transform.changeSlot()] : nullptr;
}

// Gives the slot back once no body and no collider is linked to it, so callers unlink first.
void PhysicsWorld::ReleaseWatch(Transform& transform) {
    if (transform.changeQueue() != &m_Changed) {
        return;
    }
    const uint32_t slot = transform.changeSlot();
    if (m_Watched[slot].bodies || m_Watched[slot].colliders) {
        return;
    }
    // Both lists hold plain pointers, and the transform may be waiting in either one; it has to
    // leave them before it is detached.
    if (transform.inChangeQueue()) {
        m_Changed.erase(std::remove(m_Changed.begin(), m_Changed.end(), &transform), m_Changed.end());
        m_Draining.erase(std::remove(m_Draining.begin(), m_Draining.end(), &transform), m_Draining.end());
    }
    transform.AttachChangeQueue(nullptr);
    transform.SetInChangeQueue(false);
    m_Watched[slot] = Watched{};
    m_FreeWatched.push_back(slot);
}

// Appends at the tail, so FindBody meets the body added earliest first. Working on the link to be
// written makes an empty list an ordinary case.
template <typename T>
void PhysicsWorld::Link(T*& head, T& item) {
    item.m_NextOnObject = nullptr;
    T** at = &head;
    while (*at) {
        at = &(*at)->m_NextOnObject;
    }
    *at = &item;
}

template <typename T>
void PhysicsWorld::Unlink(T*& head, T& item) {
    // With A, B, C in the list, removing B writes C into A's link. An item that is not in the list
    // changes nothing there.
    for (T** at = &head; *at; at = &(*at)->m_NextOnObject) {
        if (*at == &item) {
            *at = item.m_NextOnObject;
            break;
        }
    }
    item.m_NextOnObject = nullptr;
}

// Climbs from the collider's own transform towards the root, so the nearest body wins. Bodies that
// are no longer alive are passed over.
Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
        if (const Watched* watched = WatchedOf(*t)) {
            for (Rigidbody* body = watched->bodies; body; body = body->m_NextOnObject) {
                if (body->alive()) {
                    return body;
                }
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.m_World) {
        return;
    }
    SyncTransforms(); // the body search and placement below need the current poses
    collider.m_World = this;
    collider.m_Index = m_Colliders.size();
    m_Colliders.push_back(&collider);
    Link(Watch(collider.transform()).colliders, collider);
    BindCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.m_World != this) {
        return;
    }
    // Pairs end while m_Body is still set, because Recipients uses it to send the exit calls to
    // the body's object as well.
    EndPairsOf(collider);
    UnbindCollider(collider);
    // The list has no order to keep: the last one takes the leaving one's place.
    Collider* last = m_Colliders.back();
    // Removing place 1 of 5 moves the collider from place 4 to place 1. A leaving collider that is
    // itself the last is just popped.
    m_Colliders[collider.m_Index] = last;
    last->m_Index = collider.m_Index;
    m_Colliders.pop_back();
    if (!collider.alive()) {
        // Ignored pairs outlast a disabled collider, not a destroyed one.
        const uint64_t key = KeyOf(collider);
        // Erasing this way keeps the remaining entries in order, which the binary searches over
        // m_IgnoredPairs need.
        m_IgnoredPairs.erase(std::remove_if(m_IgnoredPairs.begin(), m_IgnoredPairs.end(),
                                            [key](const auto& p) { return p.first == key || p.second == key; }),
                             m_IgnoredPairs.end());
    }
    collider.m_World = nullptr;
    collider.m_Shape.reset();
    Unlink(Watch(collider.transform()).colliders, collider);
    ReleaseWatch(collider.transform());
}

void PhysicsWorld::RebuildCollider(Collider& collider) {
    if (collider.m_World != this) {
        return;
    }
    UnbindCollider(collider);
    collider.m_Shape.reset();
    BindCollider(collider);
}

void PhysicsWorld::BindCollider(Collider& collider) {
    Transform& transform = collider.transform();
    collider.m_SyncedParent = transform.parent();
    collider.m_SyncedLayer = collider.gameObject().layer();
    collider.m_ShapeScale = transform.lossyScale();
    // RebuildBodyShape places the parts by their synced position and rotation, so these have to be
    // set before it runs below.
    collider.m_SyncedPosition = transform.position();
    collider.m_SyncedRotation = transform.rotation();
    // An existing shape is reused, as when a collider merely changes bodies; RebuildCollider drops
    // it first to force a new one.
    if (!collider.m_Shape) {
        collider.m_Offset = Vector3::zero();
        collider.m_Turn = Quaternion::identity();
        collider.m_Shape = collider.CreateShape(collider.m_ShapeScale, collider.m_Offset, collider.m_Turn);
    }
    collider.m_Body = FindBody(collider);
    // m_Attached lists the body's colliders with or without a shape, m_Parts just the solid ones
    // inside its compound. A body with a box and a trigger sphere has two attached and one part.
    if (collider.m_Body) {
        collider.m_Body->m_Attached.push_back(&collider);
    }
    if (!collider.m_Shape) {
        return; // nothing to collide with, but still registered
    }
    Rigidbody* body = collider.m_Body;
    if (body && !collider.m_IsTrigger && !collider.concave() && !collider.m_IsController) {
        body->m_Parts.push_back(&collider);
        RebuildBodyShape(*body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.m_Shape.get());
    object->setUserPointer(&collider);
    object->setUserIndex(OBJECT_COLLIDER);
    // Without a body or controller the object is static. A trigger below a body ends up kinematic
    // with no contact response, so it reports overlaps without pushing.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (body || collider.m_IsController) {
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (collider.m_IsTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    if (body || collider.m_IsController || collider.m_IsTrigger) {
        // Triggers and moving objects must be looked at in every step, even beside sleeping bodies.
        object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Asleep, a static collider's box is left alone by the step; moving it by hand updates it.
        object->setActivationState(ISLAND_SLEEPING);
    }
    collider.m_Object = std::move(object);
    // The offset is applied in the collider's own turned space: at position (5, 0, 0) without
    // rotation, an offset of (0, 1, 0) puts the object at (5, 1, 0).
    const btTransform pose =
        ToBt(collider.m_SyncedPosition, collider.m_SyncedRotation) * ToBt(collider.m_Offset, collider.m_Turn);
    collider.m_Object->setWorldTransform(pose);
    collider.m_Object->setInterpolationWorldTransform(pose);
    m_World->addCollisionObject(collider.m_Object.get());
    if (body && body->m_Parts.empty() && collider.concave()) {
        RebuildBodyShape(*body); // a body without solid parts spins as the meshes that follow it
    }
}

// Looks through the manifolds, so it has to run before the object is removed: Bullet drops the
// object's manifolds then. Static and kinematic neighbours are left out.
void PhysicsWorld::WakeTouching(const btCollisionObject& object) {
    const int manifolds = m_Bullet->dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = m_Bullet->dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = manifold->getBody0() == &object   ? manifold->getBody1()
                                         : manifold->getBody1() == &object ? manifold->getBody0()
                                                                           : nullptr;
        if (other && other->getUserIndex() == OBJECT_BODY && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
}

void PhysicsWorld::UnbindCollider(Collider& collider) {
    if (collider.m_Object) {
        // What rested on it must notice that it is gone.
        WakeTouching(*collider.m_Object);
        m_World->removeCollisionObject(collider.m_Object.get());
        collider.m_Object.reset();
    }
    if (Rigidbody* body = collider.m_Body) {
        auto& attached = body->m_Attached;
        attached.erase(std::remove(attached.begin(), attached.end(), &collider), attached.end());
        auto& parts = body->m_Parts;
        const auto at = std::find(parts.begin(), parts.end(), &collider);
        if (at != parts.end()) {
            // The rebuild numbers the remaining parts afresh: with A, B, C at 0, 1, 2, removing B
            // leaves C at 1. An index of -1 tells ObjectOf that the collider is no longer a part.
            parts.erase(at);
            collider.m_ChildIndex = -1;
            RebuildBodyShape(*body);
        } else if (body->m_Parts.empty() && collider.concave() && body->m_World == this) {
            RebuildBodyShape(*body);
        }
    }
    collider.m_Body = nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.m_World) {
        return;
    }
    SyncTransforms();
    body.m_World = this;
    Transform& transform = body.transform();
    body.m_SyncedPosition = transform.position();
    body.m_SyncedRotation = transform.rotation();
    body.m_Principal = Quaternion::identity();
    btRigidBody::btRigidBodyConstructionInfo info(body.m_Mass, nullptr, &m_Bullet->empty);
    body.m_Body = std::make_unique<btRigidBody>(info);
    body.m_Body->setUserPointer(&body);
    body.m_Body->setUserIndex(OBJECT_BODY);
    const btTransform pose = ToBt(body.m_SyncedPosition, body.m_SyncedRotation);
    body.m_Body->setWorldTransform(pose);
    body.m_Body->setInterpolationWorldTransform(pose);
    body.m_Body->setSleepingThresholds(0.1f, 0.1f);
    body.m_SyncedLayer = body.gameObject().layer();
    m_Bodies.push_back(&body);
    // FindBody sees the body from here on, which RebindBelow needs to move colliders over to it.
    Link(Watch(transform).bodies, body);
    RebuildBodyShape(body); // puts it into the world, still without parts
    RebindBelow(body.gameObject());
    // RemoveBody saves these values, so a body that is taken out and added again goes on at its
    // old speed.
    body.m_Body->setLinearVelocity(ToBt(body.m_PendingVelocity));
    body.m_Body->setAngularVelocity(ToBt(body.m_PendingAngularVelocity));
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    if (body.m_World != this) {
        return;
    }
    body.m_PendingVelocity = body.velocity();
    body.m_PendingAngularVelocity = body.angularVelocity();
    m_World->removeRigidBody(body.m_Body.get());
    body.m_World = nullptr;
    m_Bodies.erase(std::remove(m_Bodies.begin(), m_Bodies.end(), &body), m_Bodies.end());
    Unlink(Watch(body.transform()).bodies, body);
    // Its colliders become static or join a body further up.
    m_Rebinding.swap(body.m_Attached);
    body.m_Attached.clear();
    body.m_Parts.clear();
    // All colliders are cut loose before the first is bound again. The body is already unlinked,
    // so FindBody cannot return it, and the shapes are kept for reuse.
    for (Collider* c : m_Rebinding) {
        if (c->m_Object) {
            m_World->removeCollisionObject(c->m_Object.get());
            c->m_Object.reset();
        }
        c->m_Body = nullptr;
        c->m_ChildIndex = -1;
    }
    for (Collider* c : m_Rebinding) {
        BindCollider(*c);
    }
    m_Rebinding.clear();
    body.m_Body.reset();
    body.m_Compound.reset();
    ReleaseWatch(body.transform());
}

void PhysicsWorld::RebindBelow(GameObject& object) {
    std::vector<Collider*> found;
    object.GetComponentsInChildren(found, false);
    for (Collider* c : found) {
        // Colliders below a nearer body still find that one and are left alone, which saves
        // rebuilding shapes for nothing.
        if (c->m_World == this && FindBody(*c) != c->m_Body) {
            UnbindCollider(*c);
            BindCollider(*c);
        }
    }
}

namespace {

/// Every vertex of a triangle mesh shape, posed by `pose`.
void MeshPoints(const btCollisionShape& shape, const btTransform& pose, std::vector<btVector3>& out) {
    // Corners are gathered per triangle, so shared ones repeat: two triangles with a common edge
    // give 6 points for 4 corners. Points are added to out without clearing it.
    struct Gather : btTriangleCallback {
        const btTransform* pose = nullptr;
        std::vector<btVector3>* out = nullptr;
        void processTriangle(btVector3* triangle, int, int) override {
            for (int i = 0; i < 3; ++i) {
                out->push_back(*pose * triangle[i]);
            }
        }
    } gather;
    gather.pose = &pose;
    gather.out = &out;
    const btScalar far = BT_LARGE_FLOAT;
    static_cast<const btConcaveShape&>(shape).processAllTriangles(&gather, btVector3(-far, -far, -far),
                                                                  btVector3(far, far, far));
}

// A null object gives type 0, which is neither mesh type. A true result is what allows the cast to
// btConcaveShape in MeshPoints.
bool IsTriangleMesh(const btCollisionObject* object) {
    const int type = object ? object->getCollisionShape()->getShapeType() : 0;
    return type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE || type == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

} // namespace

btTransform PhysicsWorld::BodyPose(const Rigidbody& body) {
    return ToBt(body.m_SyncedPosition, body.m_SyncedRotation) * btTransform(ToBt(body.m_Principal));
}

void PhysicsWorld::RebuildBodyShape(Rigidbody& body) {
    btRigidBody* rb = body.m_Body.get();
    // Taken out while its shape changes; ApplySettings at the end puts it back, so there must be
    // no return in between.
    if (rb->isInWorld()) {
        m_World->removeRigidBody(rb);
    }
    // The solids of the shape in the object's space: the parts, or else the meshes that follow the body.
    const btTransform inverseObject = ToBt(body.m_SyncedPosition, body.m_SyncedRotation).inverse();
    SolidSum solids;
    bool allKnown = true;
    m_PartPoses.clear();
    for (Collider* part : body.m_Parts) {
        m_PartPoses.push_back(inverseObject * ToBt(part->m_SyncedPosition, part->m_SyncedRotation) *
                              ToBt(part->m_Offset, part->m_Turn));
        // AddPrimitive stands before the && so that it runs for every part, even after one turned
        // out to be unknown.
        allKnown = solids.AddPrimitive(*part->m_Shape, m_PartPoses.back()) && allKnown;
    }
    if (body.m_Parts.empty()) {
        for (const Collider* c : body.m_Attached) {
            if (IsTriangleMesh(c->m_Object.get())) {
                m_MeshPoints.clear();
                MeshPoints(*c->m_Object->getCollisionShape(), inverseObject * c->m_Object->getWorldTransform(),
                           m_MeshPoints);
                solids.AddHull(m_MeshPoints);
            }
        }
    }
    // The Bullet body turns onto the principal axes of the inertia; the object keeps its own pose.
    btVector3 moments(0.0f, 0.0f, 0.0f);
    btQuaternion principal = btQuaternion::getIdentity();
    const bool exact = allKnown && solids.volume() > 0.0;
    if (exact) {
        // The tensor is taken for a mass of 1, so m_UnitInertia does not depend on the body's
        // mass.
        PrincipalAxes(solids.Tensor(1.0f), moments, principal);
    }
    body.m_Principal = FromBt(principal);
    // Undoes in the children what BodyPose adds to the body: a principal turn of 90 degrees turns
    // each child by -90, and the two cancel in the world.
    const btTransform fromPrincipal = btTransform(principal).inverse();

    // The old compound holds no shapes of its own; it can go once the body points elsewhere.
    std::unique_ptr<btCompoundShape> old = std::move(body.m_Compound);
    if (!body.m_Parts.empty()) {
        body.m_Compound = std::make_unique<btCompoundShape>();
        for (size_t i = 0; i < body.m_Parts.size(); ++i) {
            Collider& part = *body.m_Parts[i];
            // The child index equals the place in m_Parts, which is how ColliderOf gets from a
            // contact back to the collider.
            part.m_ChildIndex = static_cast<int>(i);
            body.m_Compound->addChildShape(fromPrincipal * m_PartPoses[i], part.m_Shape.get());
        }
        rb->setCollisionShape(body.m_Compound.get());
        if (!exact) {
            // A shape without a formula (or without volume) spins as its bounding box.
            body.m_Compound->calculateLocalInertia(1.0f, moments);
        }
    } else {
        rb->setCollisionShape(&m_Bullet->empty);
    }
    body.m_UnitInertia = FromBt(moments);
    const btTransform pose = BodyPose(body);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    old.reset();
    body.ApplySettings(); // mass and inertia depend on the shape, and this puts it back into the world
}

void PhysicsWorld::RefreshFollowers(Rigidbody& body) {
    for (Collider* c : body.m_Attached) {
        if (c->m_Object) {
            RefreshPairs(*c->m_Object);
        }
    }
}

// Parts answer with the Bullet object of their body, so several colliders can share one result.
btCollisionObject* PhysicsWorld::ObjectOf(const Collider& collider) const {
    if (collider.m_Object) {
        return collider.m_Object.get();
    }
    if (collider.m_Body && collider.m_ChildIndex >= 0) {
        return collider.m_Body->m_Body.get();
    }
    return nullptr;
}

// The part number is a child index from a contact point. Outside the list, such as -1, it falls
// back to part 0; a body without parts has no collider to name.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int part) {
    if (object->getUserIndex() == OBJECT_COLLIDER) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
    if (body->m_Parts.empty()) {
        return nullptr;
    }
    if (part < 0 || part >= static_cast<int>(body->m_Parts.size())) {
        part = 0;
    }
    return body->m_Parts[static_cast<size_t>(part)];
}

} // namespace kindling
