/*
 * Keeps engine transforms and Bullet objects in agreement, in both directions. Transforms changed
 * by hand wait in a queue; draining it compares each one with the pose, layer, parent and scale
 * last synced and passes on only real differences. A step drains the queue, lets Bullet advance,
 * writes the moved bodies back to their transforms and then gathers contacts. The synced values
 * are the shared memory between the two directions: the write-back updates them too, so the
 * engine's own writes are not mistaken for changes made by hand.
 */
#include "platform/physics/physics_world_internal.h"

#include "platform/engine/engine.h"

namespace kindling {

using namespace physics_internal;

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine), m_Bullet(std::make_unique<Bullet>()) {
    m_World = &m_Bullet->world;
    // The filter keeps a pointer back to this world, so the world must stay at one address while
    // Bullet uses it.
    m_Bullet->filter.world = this;
    m_World->getPairCache()->setOverlapFilterCallback(&m_Bullet->filter);
    // Static colliders get their boxes updated when they move, not in every step.
    m_World->setForceUpdateAllAabbs(false);
    m_World->setGravity(ToBt(m_Gravity));
    // All 32 bits of each row are set, so at the start every layer collides with every other and
    // with itself.
    m_LayerMatrix.fill(0xFFFFFFFFu);
}

PhysicsWorld::~PhysicsWorld() {
    // Objects are normally gone before the systems; anything left lets go of the world here.
    while (!m_Bodies.empty()) {
        RemoveBody(*m_Bodies.back());
    }
    while (!m_Colliders.empty()) {
        RemoveCollider(*m_Colliders.back());
    }
}

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().System<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vector3 gravity) {
    m_Gravity = gravity;
    m_World->setGravity(ToBt(gravity));
    // Bullet keeps a gravity value per body, so changing the world's is not enough; each body
    // applies its settings anew.
    for (Rigidbody* body : m_Bodies) {
        body->ApplySettings();
    }
}

// ---- hand-made changes ----

void PhysicsWorld::SyncTransforms() {
    while (!m_Changed.empty()) {
        // Working on a swapped-out batch leaves m_Changed free to collect transforms that change
        // during the sync. The outer loop picks those up in another round, and both vectors keep
        // their storage.
        m_Draining.swap(m_Changed);
        for (Transform* t : m_Draining) {
            // Clearing the mark before the work starts lets a transform that changes again during
            // this batch join the queue once more.
            t->SetInChangeQueue(false);
        }
        // Bodies first: the parts placed in their shapes below are measured from them.
        for (size_t i = 0; i < m_Draining.size(); ++i) {
            for (Rigidbody* body = m_Watched[m_Draining[i]->changeSlot()].bodies; body; body = body->m_NextOnObject) {
                SyncLayer(*body);
                SyncBody(*body, false);
            }
        }
        for (size_t i = 0; i < m_Draining.size(); ++i) {
            for (Collider* c = m_Watched[m_Draining[i]->changeSlot()].colliders; c; c = c->m_NextOnObject) {
                SyncLayer(*c);
                SyncCollider(*c, false);
            }
        }
        m_Draining.clear();
    }
}

void PhysicsWorld::SyncLayer(Collider& collider) {
    const int layer = collider.gameObject().layer();
    if (layer != collider.m_SyncedLayer) {
        collider.m_SyncedLayer = layer;
        // A collider without a Bullet object has no pairs to judge; its new layer is still
        // remembered.
        if (btCollisionObject* object = ObjectOf(collider)) {
            RejudgePairs(*object);
        }
    }
}

void PhysicsWorld::SyncLayer(Rigidbody& body) {
    // The layer matrix judges a body's own object by the body object's layer.
    const int layer = body.gameObject().layer();
    if (layer != body.m_SyncedLayer) {
        body.m_SyncedLayer = layer;
        RejudgePairs(*body.m_Body);
    }
}

void PhysicsWorld::RejudgePairs(btCollisionObject& object) {
    // Nothing may sleep on a pair that the new layer ends: what touched it, and the object itself if it moves.
    WakeTouching(object);
    if (!object.isStaticOrKinematicObject()) {
        object.activate(true);
    }
    RefreshPairs(object);
}

void PhysicsWorld::SyncBody(Rigidbody& body, bool force) {
    const Transform& transform = body.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (!force && position == body.m_SyncedPosition && rotation == body.m_SyncedRotation) {
        return;
    }
    // The synced pose is not touched on this path, so a later finite pose still counts as a change
    // and gets through.
    if (!Finite(position) || !Finite(rotation)) {
        Log::Error("Rigidbody on \"" + body.gameObject().name() +
                   "\": its transform is not a finite pose; the body stays where it was.");
        return;
    }
    body.m_SyncedPosition = position;
    body.m_SyncedRotation = rotation;
    btRigidBody* rb = body.m_Body.get();
    const btTransform pose = BodyPose(body);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    if (!body.m_IsKinematic) {
        rb->activate(true);
    }
    // Automatic box updates are off for resting objects, so the box is refreshed by hand. That
    // needs the broadphase entry which a body has only while it is in the world.
    if (rb->isInWorld()) {
        m_World->updateSingleAabb(rb);
    }
}

void PhysicsWorld::SyncCollider(Collider& collider, bool force) {
    const Transform& transform = collider.transform();
    // The checks run from the widest change to the narrowest: another body means binding anew,
    // another scale means a new shape, and only then is a plain move considered. The parent is
    // remembered even if the body turns out the same, so FindBody is not asked again on each move.
    if (transform.parent() != collider.m_SyncedParent) {
        collider.m_SyncedParent = transform.parent();
        if (FindBody(collider) != collider.m_Body) {
            UnbindCollider(collider);
            BindCollider(collider);
            return;
        }
    }
    if (transform.lossyScale() != collider.m_ShapeScale) {
        RebuildCollider(collider);
        return;
    }
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (!force && position == collider.m_SyncedPosition && rotation == collider.m_SyncedRotation) {
        return;
    }
    if (!Finite(position) || !Finite(rotation)) {
        Log::Error(collider.componentType().name + " on \"" + collider.gameObject().name() +
                   "\": its transform is not a finite pose; the collider stays where it was.");
        return;
    }
    collider.m_SyncedPosition = position;
    collider.m_SyncedRotation = rotation;
    PlaceCollider(collider);
}

void PhysicsWorld::PlaceCollider(Collider& collider) {
    // The offset and turn are applied in the object's own frame. An unrotated object at (10, 0, 0)
    // with an offset of (0, 1, 0) puts the shape at (10, 1, 0).
    const btTransform pose =
        ToBt(collider.m_SyncedPosition, collider.m_SyncedRotation) * ToBt(collider.m_Offset, collider.m_Turn);
    if (collider.m_Object) {
        // Bodies asleep against a static collider would not notice it leaving and would hang in
        // the air, so they are woken while it is still in its old place.
        if (collider.m_Object->isStaticObject()) {
            WakeTouching(*collider.m_Object);
        }
        collider.m_Object->setWorldTransform(pose);
        collider.m_Object->setInterpolationWorldTransform(pose);
        m_World->updateSingleAabb(collider.m_Object.get());
        return;
    }
    Rigidbody* body = collider.m_Body;
    if (body && body->m_Compound && collider.m_ChildIndex >= 0) {
        // Compound children are stored relative to the Bullet body, whose axes may be turned from
        // the object's, so the world pose is taken back through BodyPose. The `true` below has the
        // compound recompute its own bounds before the body's box is refreshed.
        const btTransform local = BodyPose(*body).inverse() * pose;
        body->m_Compound->updateChildTransform(collider.m_ChildIndex, local, true);
        if (body->m_Body->isInWorld()) {
            m_World->updateSingleAabb(body->m_Body.get());
        }
    }
}

// ---- the step ----

void PhysicsWorld::FixedStep(Engine&, float step) {
    SyncTransforms();
    for (Rigidbody* body : m_Bodies) {
        // The solver overwrites the velocities during the step, so the values from before any
        // contact are saved here.
        body->m_PreStepVelocity = FromBt(body->m_Body->getLinearVelocity());
        body->m_PreStepAngularVelocity = FromBt(body->m_Body->getAngularVelocity());
    }
    m_StepTime = step;
    // With zero substeps Bullet advances by exactly `step` once, without accumulating or
    // interpolating time.
    m_World->stepSimulation(step, 0, step);

    // Parents first: writing a body's pose moves the transforms below it, bodies among them.
    m_WriteOrder.clear();
    for (Rigidbody* body : m_Bodies) {
        btRigidBody* rb = body->m_Body.get();
        // Kinematic bodies follow their transforms, not the reverse, and sleeping ones have not
        // moved.
        if (body->m_IsKinematic || !rb->isActive()) {
            continue;
        }
        const btVector3 spin = rb->getAngularVelocity();
        const btScalar cap = body->m_MaxAngularVelocity;
        // Comparing squares spares a root for slow bodies and keeps a zero spin away from the
        // division. With a cap of 7, a spin of 14 is halved. The pose of this step is already
        // fixed, so the cap acts on later motion.
        if (spin.length2() > cap * cap) {
            rb->setAngularVelocity(spin * (cap / spin.length()));
        }
        int depth = 0;
        for (const Transform* t = body->transform().parent(); t != nullptr; t = t->parent()) {
            ++depth;
        }
        m_WriteOrder.emplace_back(depth, body);
    }
    // A root has depth 0 and its child depth 1, so the child's world pose is written last and
    // stands. The stable sort keeps bodies of equal depth in m_Bodies order.
    std::stable_sort(m_WriteOrder.begin(), m_WriteOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, body] : m_WriteOrder) {
        const btTransform& pose = body->m_Body->getWorldTransform();
        Transform& transform = body->transform();
        // The Bullet body is turned by m_Principal against the object, so that turn is undone to
        // get the object's rotation.
        transform.SetPositionAndRotation(FromBt(pose.getOrigin()),
                                         FromBt(pose.getRotation() * ToBt(body->m_Principal).inverse()));
        // Read back from the transform instead of copied from Bullet, because passing through the
        // parent can round the values. The next SyncBody then finds them equal and does not wake
        // or move the body.
        body->m_SyncedPosition = transform.position();
        body->m_SyncedRotation = transform.rotation();
    }

    // Contacts come last, when the transforms already hold the poses of this step.
    GatherContacts();
}

} // namespace kindling
