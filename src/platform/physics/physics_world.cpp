#include "platform/physics/physics_world.h"

#include "platform/engine/engine.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

// User index of our Bullet objects: what the user pointer points to.
constexpr int OBJECT_COLLIDER = 0;
constexpr int OBJECT_BODY = 1;

/// Hits closer than this to the start of a query belong to colliders the query starts in (or touches).
constexpr btScalar START_FRACTION = 1e-6f;
/// Resting contacts hover about this far apart and still count as touching.
constexpr btScalar CONTACT_SLOP = 0.01f;

uint64_t KeyOf(const Collider& c) {
    return c.serial();
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float ClampDistance(float maxDistance) {
    if (!(maxDistance > 0.0f)) {
        return 0.0f;
    }
    return std::min(maxDistance, PhysicsWorld::MAX_QUERY_DISTANCE);
}

Rigidbody* BodyOfObject(const btCollisionObject* object) {
    if (object->getUserIndex() == OBJECT_BODY) {
        return static_cast<Rigidbody*>(object->getUserPointer());
    }
    return static_cast<Collider*>(object->getUserPointer())->attachedRigidbody();
}

} // namespace

// ---- Bullet objects ----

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

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine), m_Bullet(std::make_unique<Bullet>()) {
    m_World = &m_Bullet->world;
    m_Bullet->filter.world = this;
    m_World->getPairCache()->setOverlapFilterCallback(&m_Bullet->filter);
    // Static colliders get their boxes updated when they move, not in every step.
    m_World->setForceUpdateAllAabbs(false);
    m_World->setGravity(ToBt(m_Gravity));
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
    for (Rigidbody* body : m_Bodies) {
        body->ApplySettings();
    }
}

// ---- layers and pairs ----

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31 (got " + std::to_string(layer1) +
                   " and " + std::to_string(layer2) + ").");
        return;
    }
    const uint32_t before1 = m_LayerMatrix[static_cast<size_t>(layer1)];
    const uint32_t before2 = m_LayerMatrix[static_cast<size_t>(layer2)];
    if (ignore) {
        m_LayerMatrix[static_cast<size_t>(layer1)] &= ~(1u << layer2);
        m_LayerMatrix[static_cast<size_t>(layer2)] &= ~(1u << layer1);
    } else {
        m_LayerMatrix[static_cast<size_t>(layer1)] |= 1u << layer2;
        m_LayerMatrix[static_cast<size_t>(layer2)] |= 1u << layer1;
    }
    if (before1 == m_LayerMatrix[static_cast<size_t>(layer1)] &&
        before2 == m_LayerMatrix[static_cast<size_t>(layer2)]) {
        return;
    }
    // Pairs already found were judged by the old matrix.
    for (Collider* c : m_Colliders) {
        const int layer = c->gameObject().layer();
        if (layer == layer1 || layer == layer2) {
            if (btCollisionObject* object = ObjectOf(*c)) {
                RefreshPairs(*object);
            }
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        return false;
    }
    return (m_LayerMatrix[static_cast<size_t>(layer1)] & (1u << layer2)) == 0;
}

LayerMask PhysicsWorld::CollisionMaskOf(int layer) const {
    if (layer < 0 || layer >= 32) {
        return LayerMask::Nothing();
    }
    return LayerMask(m_LayerMatrix[static_cast<size_t>(layer)]);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (&a == &b) {
        return;
    }
    const std::pair<uint64_t, uint64_t> key{std::min(KeyOf(a), KeyOf(b)), std::max(KeyOf(a), KeyOf(b))};
    const std::pair<uint64_t, uint64_t> entry{key.first, key.second};
    const auto at = std::lower_bound(m_IgnoredPairs.begin(), m_IgnoredPairs.end(), entry);
    const bool present = at != m_IgnoredPairs.end() && *at == entry;
    if (ignore == present) {
        return;
    }
    if (ignore) {
        m_IgnoredPairs.insert(at, entry);
    } else {
        m_IgnoredPairs.erase(at);
    }
    btCollisionObject* oa = a.registered() ? ObjectOf(a) : nullptr;
    btCollisionObject* ob = b.registered() ? ObjectOf(b) : nullptr;
    if (oa && ob) {
        if (ignore && oa->getBroadphaseHandle() && ob->getBroadphaseHandle()) {
            m_World->getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                           &m_Bullet->dispatcher);
        } else if (!ignore) {
            RefreshPairs(*oa);
        }
    }
    if (ignore) {
        // An ignored pair ends now, as if the two had parted.
        m_CollisionPairs.erase(
            std::remove_if(m_CollisionPairs.begin(), m_CollisionPairs.end(),
                           [&](const Pair& p) { return p.keyA == key.first && p.keyB == key.second; }),
            m_CollisionPairs.end());
        const auto pair = std::find_if(m_TriggerPairs.begin(), m_TriggerPairs.end(),
                                       [&](const Pair& p) { return p.keyA == key.first && p.keyB == key.second; });
        if (pair != m_TriggerPairs.end()) {
            const Pair ended = *pair;
            m_TriggerPairs.erase(pair);
            Deliver(Event::Exit, *ended.a, *ended.b);
            Deliver(Event::Exit, *ended.b, *ended.a);
        }
    }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    const std::pair<uint64_t, uint64_t> key{std::min(KeyOf(a), KeyOf(b)), std::max(KeyOf(a), KeyOf(b))};
    return std::binary_search(m_IgnoredPairs.begin(), m_IgnoredPairs.end(),
                              std::pair<uint64_t, uint64_t>{key.first, key.second});
}

bool PhysicsWorld::Ignored(const Collider& a, const Collider& b) const {
    return !m_IgnoredPairs.empty() && GetIgnoreCollision(a, b);
}

bool PhysicsWorld::Collides(const Collider& a, const Collider& b) const {
    const int la = a.gameObject().layer();
    const int lb = b.gameObject().layer();
    return (m_LayerMatrix[static_cast<size_t>(la)] & (1u << lb)) != 0 && !Ignored(a, b);
}

bool PhysicsWorld::HasMover(const Collider& collider) const {
    return collider.m_Body != nullptr || collider.m_IsController;
}

bool PhysicsWorld::NeedsPair(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const Rigidbody* b0 = BodyOfObject(o0);
    const Rigidbody* b1 = BodyOfObject(o1);
    const Collider* c0 =
        o0->getUserIndex() == OBJECT_COLLIDER ? static_cast<const Collider*>(o0->getUserPointer()) : nullptr;
    const Collider* c1 =
        o1->getUserIndex() == OBJECT_COLLIDER ? static_cast<const Collider*>(o1->getUserPointer()) : nullptr;
    const bool mover0 = b0 || (c0 && c0->m_IsController);
    const bool mover1 = b1 || (c1 && c1->m_IsController);
    const bool dynamic0 = b0 && !b0->m_IsKinematic;
    const bool dynamic1 = b1 && !b1->m_IsKinematic;
    const bool trigger = (c0 && c0->m_IsTrigger) || (c1 && c1->m_IsTrigger);
    // Only a dynamic body gets pushed or hears collisions, and only a trigger with a mover hears overlaps; other
    // pairs (static or kinematic against static or kinematic) would be work for nothing.
    if (!dynamic0 && !dynamic1 && !(trigger && (mover0 || mover1))) {
        return false;
    }
    if (b0 && b0 == b1) {
        return false; // parts of one body
    }
    const GameObject& g0 = c0 ? c0->gameObject() : b0->gameObject();
    const GameObject& g1 = c1 ? c1->gameObject() : b1->gameObject();
    if (&g0 == &g1) {
        return false;
    }
    if ((m_LayerMatrix[static_cast<size_t>(g0.layer())] & (1u << g1.layer())) == 0) {
        return false;
    }
    // Ignored pairs are settled here when each side is one collider; parts of a larger body are sorted out per
    // contact (their bodies may still push each other).
    const Collider* s0 = c0 ? c0 : (b0->m_Parts.size() == 1 ? b0->m_Parts[0] : nullptr);
    const Collider* s1 = c1 ? c1 : (b1->m_Parts.size() == 1 ? b1->m_Parts[0] : nullptr);
    return !(s0 && s1 && Ignored(*s0, *s1));
}

void PhysicsWorld::RefreshPairs(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) {
        m_World->refreshBroadphaseProxy(&object);
    }
}

btCollisionObject* PhysicsWorld::ObjectOf(const Collider& collider) const {
    if (collider.m_Object) {
        return collider.m_Object.get();
    }
    if (collider.m_Body && collider.m_ChildIndex >= 0) {
        return collider.m_Body->m_Body.get();
    }
    return nullptr;
}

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

// ---- registration ----

void PhysicsWorld::Watch(Transform& transform) {
    if (transform.changeQueue() == &m_Changed) {
        return;
    }
    transform.AttachChangeQueue(&m_Changed);
    transform.SetInChangeQueue(false);
}

void PhysicsWorld::Unwatch(Transform& transform) {
    for (const auto& c : transform.gameObject().components()) {
        if (const auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->m_World == this) {
            return;
        }
        if (const auto* body = dynamic_cast<const Rigidbody*>(c.get()); body && body->m_World == this) {
            return;
        }
    }
    if (transform.inChangeQueue()) {
        m_Changed.erase(std::remove(m_Changed.begin(), m_Changed.end(), &transform), m_Changed.end());
        m_Draining.erase(std::remove(m_Draining.begin(), m_Draining.end(), &transform), m_Draining.end());
    }
    transform.AttachChangeQueue(nullptr);
    transform.SetInChangeQueue(false);
}

Rigidbody* PhysicsWorld::FindBody(const Collider& collider) const {
    for (const GameObject* go = &collider.gameObject(); go != nullptr; go = ParentObject(*go)) {
        for (const auto& c : go->components()) {
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->m_World == this && body->alive()) {
                return body;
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
    Watch(collider.transform());
    BindCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.m_World != this) {
        return;
    }
    EndPairsOf(collider);
    UnbindCollider(collider);
    // The list has no order to keep: the last one takes the leaving one's place.
    Collider* last = m_Colliders.back();
    m_Colliders[collider.m_Index] = last;
    last->m_Index = collider.m_Index;
    m_Colliders.pop_back();
    if (!collider.alive()) {
        // Ignored pairs outlast a disabled collider, not a destroyed one.
        const uint64_t key = KeyOf(collider);
        m_IgnoredPairs.erase(std::remove_if(m_IgnoredPairs.begin(), m_IgnoredPairs.end(),
                                            [key](const auto& p) { return p.first == key || p.second == key; }),
                             m_IgnoredPairs.end());
    }
    collider.m_World = nullptr;
    collider.m_Shape.reset();
    Unwatch(collider.transform());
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
    collider.m_SyncedPosition = transform.position();
    collider.m_SyncedRotation = transform.rotation();
    if (!collider.m_Shape) {
        collider.m_Offset = Vector3::zero();
        collider.m_Turn = Quaternion::identity();
        collider.m_Shape = collider.CreateShape(collider.m_ShapeScale, collider.m_Offset, collider.m_Turn);
    }
    collider.m_Body = FindBody(collider);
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
    const btTransform pose =
        ToBt(collider.m_SyncedPosition, collider.m_SyncedRotation) * ToBt(collider.m_Offset, collider.m_Turn);
    collider.m_Object->setWorldTransform(pose);
    collider.m_Object->setInterpolationWorldTransform(pose);
    m_World->addCollisionObject(collider.m_Object.get());
}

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
        auto& parts = body->m_Parts;
        const auto at = std::find(parts.begin(), parts.end(), &collider);
        if (at != parts.end()) {
            parts.erase(at);
            collider.m_ChildIndex = -1;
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
    btRigidBody::btRigidBodyConstructionInfo info(body.m_Mass, nullptr, &m_Bullet->empty);
    body.m_Body = std::make_unique<btRigidBody>(info);
    body.m_Body->setUserPointer(&body);
    body.m_Body->setUserIndex(OBJECT_BODY);
    const btTransform pose = ToBt(body.m_SyncedPosition, body.m_SyncedRotation);
    body.m_Body->setWorldTransform(pose);
    body.m_Body->setInterpolationWorldTransform(pose);
    body.m_Body->setSleepingThresholds(0.1f, 0.1f);
    m_Bodies.push_back(&body);
    Watch(transform);
    RebuildBodyShape(body); // puts it into the world, still without parts
    RebindBelow(body.gameObject());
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
    // Its colliders become static or join a body further up.
    m_Layered.clear();
    for (Collider* c : m_Colliders) {
        if (c->m_Body == &body) {
            m_Layered.push_back(c);
        }
    }
    body.m_Parts.clear();
    for (Collider* c : m_Layered) {
        if (c->m_Object) {
            m_World->removeCollisionObject(c->m_Object.get());
            c->m_Object.reset();
        }
        c->m_Body = nullptr;
        c->m_ChildIndex = -1;
    }
    for (Collider* c : m_Layered) {
        BindCollider(*c);
    }
    m_Layered.clear();
    body.m_Body.reset();
    body.m_Compound.reset();
    Unwatch(body.transform());
}

void PhysicsWorld::RebindBelow(GameObject& object) {
    std::vector<Collider*> found;
    object.GetComponentsInChildren(found, false);
    for (Collider* c : found) {
        if (c->m_World == this && FindBody(*c) != c->m_Body) {
            UnbindCollider(*c);
            BindCollider(*c);
        }
    }
}

void PhysicsWorld::RebuildBodyShape(Rigidbody& body) {
    btRigidBody* rb = body.m_Body.get();
    if (rb->isInWorld()) {
        m_World->removeRigidBody(rb);
    }
    // The old compound holds no shapes of its own; it can go once the body points elsewhere.
    std::unique_ptr<btCompoundShape> old = std::move(body.m_Compound);
    if (!body.m_Parts.empty()) {
        body.m_Compound = std::make_unique<btCompoundShape>();
        const btTransform inverseBody = ToBt(body.m_SyncedPosition, body.m_SyncedRotation).inverse();
        for (size_t i = 0; i < body.m_Parts.size(); ++i) {
            Collider& part = *body.m_Parts[i];
            part.m_ChildIndex = static_cast<int>(i);
            const btTransform local =
                inverseBody * ToBt(part.m_SyncedPosition, part.m_SyncedRotation) * ToBt(part.m_Offset, part.m_Turn);
            body.m_Compound->addChildShape(local, part.m_Shape.get());
        }
        rb->setCollisionShape(body.m_Compound.get());
    } else {
        rb->setCollisionShape(&m_Bullet->empty);
    }
    old.reset();
    body.ApplySettings(); // mass and inertia depend on the shape, and this puts it back into the world
}

void PhysicsWorld::RefreshFollowers(Rigidbody& body) {
    for (Collider* c : m_Colliders) {
        if (c->m_Body == &body && c->m_Object) {
            RefreshPairs(*c->m_Object);
        }
    }
}

// ---- hand-made changes ----

void PhysicsWorld::SyncTransforms() {
    while (!m_Changed.empty()) {
        m_Draining.swap(m_Changed);
        for (Transform* t : m_Draining) {
            t->SetInChangeQueue(false);
        }
        // Bodies first: the parts placed in their shapes below are measured from them.
        for (size_t i = 0; i < m_Draining.size(); ++i) {
            for (const auto& c : m_Draining[i]->gameObject().components()) {
                if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->m_World == this) {
                    SyncBody(*body, false);
                }
            }
        }
        for (size_t i = 0; i < m_Draining.size(); ++i) {
            for (const auto& c : m_Draining[i]->gameObject().components()) {
                if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->m_World == this) {
                    SyncCollider(*collider, false);
                }
            }
        }
        m_Draining.clear();
    }
}

void PhysicsWorld::SyncBody(Rigidbody& body, bool force) {
    const Transform& transform = body.transform();
    const Vector3 position = transform.position();
    const Quaternion rotation = transform.rotation();
    if (!force && position == body.m_SyncedPosition && rotation == body.m_SyncedRotation) {
        return;
    }
    if (!Finite(position) || !Finite(rotation)) {
        Log::Error("Rigidbody on \"" + body.gameObject().name() +
                   "\": its transform is not a finite pose; the body stays where it was.");
        return;
    }
    body.m_SyncedPosition = position;
    body.m_SyncedRotation = rotation;
    btRigidBody* rb = body.m_Body.get();
    const btTransform pose = ToBt(position, rotation);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    if (!body.m_IsKinematic) {
        rb->activate(true);
    }
    if (rb->isInWorld()) {
        m_World->updateSingleAabb(rb);
    }
}

void PhysicsWorld::SyncCollider(Collider& collider, bool force) {
    const Transform& transform = collider.transform();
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
    const btTransform pose =
        ToBt(collider.m_SyncedPosition, collider.m_SyncedRotation) * ToBt(collider.m_Offset, collider.m_Turn);
    if (collider.m_Object) {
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
        const btTransform local = ToBt(body->m_SyncedPosition, body->m_SyncedRotation).inverse() * pose;
        body->m_Compound->updateChildTransform(collider.m_ChildIndex, local, true);
        if (body->m_Body->isInWorld()) {
            m_World->updateSingleAabb(body->m_Body.get());
        }
    }
}

void PhysicsWorld::CheckLayers() {
    for (Collider* c : m_Colliders) {
        const int layer = c->gameObject().layer();
        if (layer != c->m_SyncedLayer) {
            c->m_SyncedLayer = layer;
            if (btCollisionObject* object = ObjectOf(*c)) {
                RefreshPairs(*object);
            }
        }
    }
}

// ---- the step ----

void PhysicsWorld::FixedStep(Engine&, float step) {
    SyncTransforms();
    CheckLayers();
    for (Rigidbody* body : m_Bodies) {
        body->m_PreStepVelocity = FromBt(body->m_Body->getLinearVelocity());
        body->m_PreStepAngularVelocity = FromBt(body->m_Body->getAngularVelocity());
    }
    m_StepTime = step;
    m_World->stepSimulation(step, 0, step);

    // Parents first: writing a body's pose moves the transforms below it, bodies among them.
    m_WriteOrder.clear();
    for (Rigidbody* body : m_Bodies) {
        btRigidBody* rb = body->m_Body.get();
        if (body->m_IsKinematic || !rb->isActive()) {
            continue;
        }
        const btVector3 spin = rb->getAngularVelocity();
        const btScalar cap = body->m_MaxAngularVelocity;
        if (spin.length2() > cap * cap) {
            rb->setAngularVelocity(spin * (cap / spin.length()));
        }
        int depth = 0;
        for (const Transform* t = body->transform().parent(); t != nullptr; t = t->parent()) {
            ++depth;
        }
        m_WriteOrder.emplace_back(depth, body);
    }
    std::stable_sort(m_WriteOrder.begin(), m_WriteOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, body] : m_WriteOrder) {
        const btTransform& pose = body->m_Body->getWorldTransform();
        Transform& transform = body->transform();
        transform.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        body->m_SyncedPosition = transform.position();
        body->m_SyncedRotation = transform.rotation();
    }

    GatherContacts();
}

void PhysicsWorld::GatherContacts() {
    m_NewTriggerPairs.clear();
    m_NewCollisions.clear();
    const int manifolds = m_Bullet->dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = m_Bullet->dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            Collider* c0 = ColliderOf(o0, point.m_index0);
            Collider* c1 = ColliderOf(o1, point.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->alive() || !c1->alive() || !Collides(*c0, *c1)) {
                continue;
            }
            const bool first0 = KeyOf(*c0) < KeyOf(*c1);
            Pair pair{first0 ? c0 : c1, first0 ? c1 : c0, std::min(KeyOf(*c0), KeyOf(*c1)),
                      std::max(KeyOf(*c0), KeyOf(*c1))};
            if (c0->m_IsTrigger || c1->m_IsTrigger) {
                if (point.getDistance() <= 0.0f && (HasMover(*c0) || HasMover(*c1))) {
                    m_NewTriggerPairs.push_back(pair);
                }
                continue;
            }
            const bool dynamic0 = c0->m_Body && !c0->m_Body->m_IsKinematic;
            const bool dynamic1 = c1->m_Body && !c1->m_Body->m_IsKinematic;
            if ((!dynamic0 && !dynamic1) || c0->m_IsController || c1->m_IsController ||
                point.getDistance() > CONTACT_SLOP) {
                continue;
            }
            auto event = std::find_if(m_NewCollisions.begin(), m_NewCollisions.end(),
                                      [&](const CollisionEvent& e) { return e.pair == pair; });
            if (event == m_NewCollisions.end()) {
                m_NewCollisions.push_back(CollisionEvent{pair, {}, {}, {}, 0});
                event = m_NewCollisions.end() - 1;
            }
            if (event->count < Collision::MAX_CONTACTS) {
                const int k = event->count++;
                // Normals are kept pointing from the pair's second collider towards its first.
                const Vector3 normalOn1 = FromBt(point.m_normalWorldOnB);
                event->points[static_cast<size_t>(k)] =
                    (FromBt(point.getPositionWorldOnA()) + FromBt(point.getPositionWorldOnB())) * 0.5f;
                event->normals[static_cast<size_t>(k)] = first0 ? normalOn1 : -normalOn1;
                event->separations[static_cast<size_t>(k)] = point.getDistance();
            }
        }
    }

    std::sort(m_NewTriggerPairs.begin(), m_NewTriggerPairs.end());
    m_NewTriggerPairs.erase(std::unique(m_NewTriggerPairs.begin(), m_NewTriggerPairs.end()), m_NewTriggerPairs.end());
    std::sort(m_NewCollisions.begin(), m_NewCollisions.end(),
              [](const CollisionEvent& a, const CollisionEvent& b) { return a.pair < b.pair; });

    // Trigger events, in pair order: pairs in both lists stay, new ones enter, old ones exit.
    m_TriggerEvents.clear();
    size_t o = 0, n = 0;
    while (o < m_TriggerPairs.size() || n < m_NewTriggerPairs.size()) {
        if (n == m_NewTriggerPairs.size() || (o < m_TriggerPairs.size() && m_TriggerPairs[o] < m_NewTriggerPairs[n])) {
            m_TriggerEvents.emplace_back(Event::Exit, m_TriggerPairs[o++]);
        } else if (o == m_TriggerPairs.size() || m_NewTriggerPairs[n] < m_TriggerPairs[o]) {
            m_TriggerEvents.emplace_back(Event::Enter, m_NewTriggerPairs[n++]);
        } else {
            m_TriggerEvents.emplace_back(Event::Stay, m_NewTriggerPairs[n++]);
            ++o;
        }
    }
    m_TriggerPairs.swap(m_NewTriggerPairs);

    m_CollisionEnters.clear();
    for (const CollisionEvent& event : m_NewCollisions) {
        if (!std::binary_search(m_CollisionPairs.begin(), m_CollisionPairs.end(), event.pair)) {
            m_CollisionEnters.push_back(event);
        }
    }
    m_CollisionPairs.clear();
    for (const CollisionEvent& event : m_NewCollisions) {
        m_CollisionPairs.push_back(event.pair);
    }

    // Calls may disable or destroy colliders; enter and stay calls skip pairs whose colliders have left the world.
    for (size_t i = 0; i < m_TriggerEvents.size(); ++i) {
        const auto [kind, pair] = m_TriggerEvents[i];
        if (kind != Event::Exit && (pair.a->m_World != this || pair.b->m_World != this)) {
            continue;
        }
        Deliver(kind, *pair.a, *pair.b);
        Deliver(kind, *pair.b, *pair.a);
    }
    for (size_t i = 0; i < m_CollisionEnters.size(); ++i) {
        const CollisionEvent& event = m_CollisionEnters[i];
        if (event.pair.a->m_World != this || event.pair.b->m_World != this) {
            continue;
        }
        DeliverCollision(event, true);
        DeliverCollision(event, false);
    }
}

void PhysicsWorld::Recipients(const Collider& collider, std::vector<Component*>& out) const {
    out.clear();
    for (const auto& c : collider.gameObject().components()) {
        out.push_back(c.get());
    }
    if (const Rigidbody* body = collider.m_Body; body && &body->gameObject() != &collider.gameObject()) {
        for (const auto& c : body->gameObject().components()) {
            out.push_back(c.get());
        }
    }
}

std::vector<Component*>& PhysicsWorld::RecipientList() {
    if (m_DeliveryDepth >= m_RecipientLists.size()) {
        m_RecipientLists.emplace_back();
    }
    return m_RecipientLists[m_DeliveryDepth];
}

void PhysicsWorld::Deliver(Event event, Collider& self, Collider& other) {
    if (!self.gameObject().alive() && event != Event::Exit) {
        return;
    }
    std::vector<Component*>& list = RecipientList();
    Recipients(self, list);
    ++m_DeliveryDepth;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->alive()) {
            continue;
        }
        switch (event) {
        case Event::Enter:
            m_Engine.Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
            break;
        case Event::Stay:
            m_Engine.Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
            break;
        case Event::Exit:
            m_Engine.Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
            break;
        }
    }
    --m_DeliveryDepth;
}

void PhysicsWorld::DeliverCollision(const CollisionEvent& event, bool toA) {
    Collider& self = toA ? *event.pair.a : *event.pair.b;
    Collider& other = toA ? *event.pair.b : *event.pair.a;
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.m_Body;
    const Vector3 mine = self.m_Body ? self.m_Body->m_PreStepVelocity : Vector3::zero();
    const Vector3 theirs = other.m_Body ? other.m_Body->m_PreStepVelocity : Vector3::zero();
    collision.relativeVelocity = theirs - mine;
    collision.contactCount = event.count;
    for (int k = 0; k < event.count; ++k) {
        ContactPoint& p = collision.contacts[static_cast<size_t>(k)];
        p.point = event.points[static_cast<size_t>(k)];
        p.normal = toA ? event.normals[static_cast<size_t>(k)] : -event.normals[static_cast<size_t>(k)];
        p.separation = event.separations[static_cast<size_t>(k)];
        p.thisCollider = &self;
        p.otherCollider = &other;
    }
    std::vector<Component*>& list = RecipientList();
    Recipients(self, list);
    ++m_DeliveryDepth;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c->alive()) {
            m_Engine.Guard(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
        }
    }
    --m_DeliveryDepth;
}

void PhysicsWorld::EndPairsOf(Collider& collider) {
    m_CollisionPairs.erase(std::remove_if(m_CollisionPairs.begin(), m_CollisionPairs.end(),
                                          [&](const Pair& p) { return p.a == &collider || p.b == &collider; }),
                           m_CollisionPairs.end());
    std::vector<Pair> ended;
    for (const Pair& p : m_TriggerPairs) {
        if (p.a == &collider || p.b == &collider) {
            ended.push_back(p);
        }
    }
    if (ended.empty()) {
        return;
    }
    m_TriggerPairs.erase(std::remove_if(m_TriggerPairs.begin(), m_TriggerPairs.end(),
                                        [&](const Pair& p) { return p.a == &collider || p.b == &collider; }),
                         m_TriggerPairs.end());
    for (const Pair& p : ended) {
        Deliver(Event::Exit, *p.a, *p.b);
        Deliver(Event::Exit, *p.b, *p.a);
    }
}

// ---- queries ----

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && m_QueriesHitTriggers);
}

bool PhysicsWorld::Accepts(const Collider* c, uint32_t mask, bool hitTriggers, const Collider* self) {
    if (!c || c == self || !c->alive()) {
        return false;
    }
    if ((mask & (1u << c->gameObject().layer())) == 0) {
        return false;
    }
    return hitTriggers || !c->m_IsTrigger;
}

bool PhysicsWorld::MayAccept(const btCollisionObject* object, uint32_t mask, bool hitTriggers, const Collider* self) {
    // Bodies are judged part by part once the hit part is known.
    return object->getUserIndex() == OBJECT_BODY ||
           Accepts(static_cast<const Collider*>(object->getUserPointer()), mask, hitTriggers, self);
}

namespace {

int PartOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

/// What the ray queries share: the layer and trigger filter, and turning a result into a hit.
struct FilteredRay : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool triggers;
    btVector3 from, to;

    FilteredRay(uint32_t mask_, bool triggers_, const btVector3& from_, const btVector3& to_)
        : mask(mask_), triggers(triggers_), from(from_), to(to_) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsWorld::MayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers,
                                       nullptr);
    }

    /// The collider a result belongs to when the query takes it; nullptr for a start inside or a filtered one.
    Collider* Accept(const btCollisionWorld::LocalRayResult& r, int& part) const {
        if (r.m_hitFraction <= START_FRACTION) {
            return nullptr;
        }
        part = PartOf(r.m_localShapeInfo);
        Collider* c = PhysicsWorld::ColliderOf(r.m_collisionObject, part);
        return PhysicsWorld::Accepts(c, mask, triggers, nullptr) ? c : nullptr;
    }

    void Fill(RaycastHit& hit, const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace, Collider* c,
              int part) const {
        const btVector3 normal = normalInWorldSpace
                                     ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.point = FromBt(from.lerp(to, r.m_hitFraction));
        hit.normal = FromBt(normal.normalized());
        hit.collider = c;
        hit.triangleIndex = c->concave() ? part : -1;
    }
};

struct ClosestRay : FilteredRay {
    RaycastHit* hit;

    ClosestRay(uint32_t mask_, bool triggers_, RaycastHit* hit_, const btVector3& from_, const btVector3& to_)
        : FilteredRay(mask_, triggers_, from_, to_), hit(hit_) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int part = -1;
        Collider* c = Accept(r, part);
        if (!c) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        Fill(*hit, r, normalInWorldSpace, c, part);
        return r.m_hitFraction;
    }
};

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
            slot = &hits->back();
        }
        Fill(*slot, r, normalInWorldSpace, c, part);
        slot->distance = distance;
        return m_closestHitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    uint32_t mask;
    bool triggers;
    const Collider* self;
    const PhysicsWorld* world;
    btVector3 direction;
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
        if (n.length2() < 1e-12f) {
            return m_closestHitFraction;
        }
        n.normalize();
        if (self) {
            // A mover already touching a surface is stopped by it only when moving into it.
            if (n.dot(direction) > -1e-3f) {
                return m_closestHitFraction;
            }
        } else if (n.dot(direction) > 0.0f) {
            n = -n; // always facing the caster
        }
        m_closestHitFraction = r.m_hitFraction;
        collider = c;
        point = r.m_hitPointLocal;
        normal = n;
        part = index;
        return r.m_hitFraction;
    }
};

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
        if (cp.getDistance() > 0.0f) {
            return 0.0f;
        }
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
    if (length <= 0.0f || !(direction.sqrMagnitude() >= 1e-12f) || !Finite(origin) || !Finite(direction)) {
        return false;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction.normalized() * length);
    ClosestRay callback(mask, HitTriggers(triggers), &hit, from, to);
    m_World->rayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    hit.distance = callback.m_closestHitFraction * length;
    return true;
}

int PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits, float maxDistance,
                             LayerMask mask, QueryTriggerInteraction triggers) {
    SyncTransforms();
    hits.clear();
    const float length = ClampDistance(maxDistance);
    if (length <= 0.0f || !(direction.sqrMagnitude() >= 1e-12f) || !Finite(origin) || !Finite(direction)) {
        return 0;
    }
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + direction.normalized() * length);
    AllRays callback(mask, HitTriggers(triggers), &hits, from, to, length);
    m_World->rayTest(from, to, callback);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider.raw()->serial() < b.collider.raw()->serial();
    });
    return static_cast<int>(hits.size());
}

bool PhysicsWorld::Sweep(const btConvexShape& shape, Vector3 origin, Quaternion orientation, Vector3 direction,
                         float distance, uint32_t mask, bool hitTriggers, const Collider* self, RaycastHit& hit) {
    const float length = ClampDistance(distance);
    if (length <= 0.0f || !(direction.sqrMagnitude() >= 1e-12f) || !Finite(origin) || !Finite(direction)) {
        return false;
    }
    const Vector3 dir = direction.normalized();
    const btTransform from = ToBt(origin, orientation);
    const btTransform to = ToBt(origin + dir * length, orientation);
    ClosestSweep callback(mask, hitTriggers, self, this, ToBt(dir));
    m_World->convexSweepTest(&shape, from, to, callback, 0.0f);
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
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBt(center, orientation));
    OverlapCollector callback(mask, HitTriggers(triggers), &probe, &out);
    m_World->contactTest(&probe, callback);
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                                QueryTriggerInteraction triggers) {
    if (!std::isfinite(radius)) {
        out.clear();
        return 0;
    }
    btSphereShape sphere(std::max(radius, 0.0f));
    return Overlap(sphere, center, Quaternion::identity(), out, mask, triggers);
}

int PhysicsWorld::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, std::vector<Collider*>& out,
                             LayerMask mask, QueryTriggerInteraction triggers) {
    const Vector3 half{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    if (!Finite(half)) {
        out.clear();
        return 0;
    }
    btBoxShape box(ToBt(half));
    box.setMargin(0.0f);
    return Overlap(box, center, orientation, out, mask, triggers);
}

bool PhysicsWorld::IgnoresMover(const Collider& mover, const Collider& other) const {
    if (&mover.gameObject() == &other.gameObject() || !Collides(mover, other)) {
        return true;
    }
    return false;
}

} // namespace kindling
