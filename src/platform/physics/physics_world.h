#pragma once

#include "platform/engine/engine_system.h"
#include "platform/engine/layers.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/raycast_hit.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class btCollisionObject;
class btTransform;
class btVector3;
class btCollisionShape;
class btConvexShape;
class btDiscreteDynamicsWorld;

namespace kindling {

class Collider;
class Component;
class Engine;
class GameObject;
class Rigidbody;
class Transform;
struct Collision;

/// The engine's physics world on Bullet: colliders, bodies, queries, the layer collision matrix, ignored pairs,
/// and the trigger and collision calls of every physics step.
///
/// Hand-made changes: every transform that carries a collider or body reports its first world-pose or layer change
/// after each sync into a queue (Transform::AttachChangeQueue). Each query and each step first drains that queue,
/// so a transform moved by hand is seen by the next query without a step, and a query or step in a world where
/// nothing moved costs nothing per collider. Layers are read live by queries; a changed layer re-judges the
/// object's pairs when the queue is drained.
///
/// Step (FixedStep, after the FixedUpdate calls): kinematic bodies take their transforms, the world advances one
/// fixed step, dynamic bodies write their poses to their transforms, then trigger enter/stay/exit and collision
/// enter calls go to the components on both objects (and on a body's object when the collider sits below it), in
/// a fixed order of the pairs. A trigger pair needs a body or a character controller on one side (two static
/// colliders never meet), and collision calls need a non-kinematic body on one side; disabled components receive
/// them too.
class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float MAX_QUERY_DISTANCE = 100000.0f;
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr uint32_t DEFAULT_RAYCAST_LAYERS = ~(1u << IGNORE_RAYCAST_LAYER);

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    /// The current engine's world, made on first use.
    static PhysicsWorld& Current();

    Vector3 gravity() const { return m_Gravity; }
    void SetGravity(Vector3 gravity);
    /// What UseGlobal means for queries; true at start, so a query sees triggers unless told otherwise.
    bool queriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }

    // ---- who collides with whom ----
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    /// The layers that objects on `layer` collide with.
    LayerMask CollisionMaskOf(int layer) const;
    /// Stops (or restarts) contacts and trigger calls between two colliders. The setting outlasts disabling either
    /// one and ends when either is destroyed. Between parts of one larger body it only silences the calls.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // ---- queries ----
    // Every query ignores colliders it starts inside of (and sweeps those it starts touching), and reports only
    // live colliders on layers of `mask`. Distances beyond MAX_QUERY_DISTANCE are cut to it. Rays and sphere casts
    // meet boxes, spheres and capsules exactly (sharp box edges); other sweeps see box edges rounded by 4 mm.

    /// The nearest hit along the ray.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), LayerMask mask = DEFAULT_RAYCAST_LAYERS,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider along the ray, one hit each (its nearest), sorted nearest first; callers may rely on the
    /// order. Reuses `hits`' storage; returns the count.
    int RaycastAll(Vector3 origin, Vector3 direction, std::vector<RaycastHit>& hits,
                   float maxDistance = std::numeric_limits<float>::infinity(), LayerMask mask = DEFAULT_RAYCAST_LAYERS,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The first thing a sphere of `radius` meets when swept along the direction.
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(), LayerMask mask = DEFAULT_RAYCAST_LAYERS,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders touching the sphere, in the order of their creation. Reuses `out`'s storage.
    int OverlapSphere(Vector3 center, float radius, std::vector<Collider*>& out,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders touching the box (half its size, turned by `orientation`), in the order of their creation.
    int OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, std::vector<Collider*>& out,
                   LayerMask mask = LayerMask::Everything(),
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Applies every pending hand-made change; queries and steps call it themselves.
    void SyncTransforms();

    void FixedStep(Engine& engine, float step) override;

    /// The Bullet world underneath, for benchmarks and diagnostics.
    btDiscreteDynamicsWorld& bulletWorld() { return *m_World; }

    // ---- for the query callbacks and the character controller ----
    /// Whether a query on `mask` reports the collider (never `self`, dead colliders or, unless asked, triggers).
    static bool Accepts(const Collider* collider, uint32_t mask, bool hitTriggers, const Collider* self);
    /// The broadphase side of Accepts: a body passes when any of its parts may; the hit part is judged later.
    static bool MayAccept(const btCollisionObject* object, uint32_t mask, bool hitTriggers, const Collider* self);
    /// The collider behind a Bullet object; `part` picks the part of a body.
    static Collider* ColliderOf(const btCollisionObject* object, int part);
    /// Whether a character controller passes through `other` (its own object, the layer matrix, ignored pairs).
    bool IgnoresMover(const Collider& mover, const Collider& other) const;
    /// Sweeps a convex shape; hits it starts in or touching do not count.
    bool Sweep(const btConvexShape& shape, Vector3 origin, Quaternion orientation, Vector3 direction, float distance,
               uint32_t mask, bool hitTriggers, const Collider* self, RaycastHit& hit);
    /// The length of the last step (the fixed time step).
    float stepTime() const { return m_StepTime; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;

    struct Bullet;
    struct Pair {
        Collider* a; // the one made first
        Collider* b;
        uint64_t keyA;
        uint64_t keyB;
        bool operator<(const Pair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
        bool operator==(const Pair& o) const { return keyA == o.keyA && keyB == o.keyB; }
    };
    struct CollisionEvent {
        Pair pair;
        std::array<Vector3, 4> points;
        /// From the pair's second collider towards its first.
        std::array<Vector3, 4> normals;
        std::array<float, 4> separations;
        int count = 0;
    };
    enum class Event { Enter, Stay, Exit };

    // registration, by the components
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void RefreshFollowers(Rigidbody& body);
    void WakeTouching(const btCollisionObject& object);

    /// What the world keeps for each transform it watches: the bodies and colliders on its object, each list
    /// linked through the components' m_NextOnObject in the order they joined.
    struct Watched {
        Transform* transform = nullptr;
        Rigidbody* bodies = nullptr;
        Collider* colliders = nullptr;
    };

    Watched& Watch(Transform& transform);
    /// The record of a watched transform, or nullptr.
    const Watched* WatchedOf(const Transform& transform) const;
    /// Lets go of the transform once nothing on its object is in the world.
    void ReleaseWatch(Transform& transform);
    /// Appends `item` to a record's list linked through m_NextOnObject, or takes it out.
    template <typename T>
    static void Link(T*& head, T& item);
    template <typename T>
    static void Unlink(T*& head, T& item);
    Rigidbody* FindBody(const Collider& collider) const;
    void BindCollider(Collider& collider);
    void UnbindCollider(Collider& collider);
    /// Rebuilds the body's compound from its parts and its mass frame (principal axes and moments) from its solids.
    void RebuildBodyShape(Rigidbody& body);
    /// Where the Bullet body sits: the object's pose turned onto the principal axes of its inertia.
    static btTransform BodyPose(const Rigidbody& body);
    void RebindBelow(GameObject& object);
    void PlaceCollider(Collider& collider);
    void SyncCollider(Collider& collider, bool force);
    void SyncBody(Rigidbody& body, bool force);
    void SyncLayer(Collider& collider);
    void SyncLayer(Rigidbody& body);
    void RejudgePairs(btCollisionObject& object);
    void RefreshPairs(btCollisionObject& object);
    btCollisionObject* ObjectOf(const Collider& collider) const;

    // pairs
    bool NeedsPair(const btCollisionObject* a, const btCollisionObject* b) const;
    bool Ignored(const Collider& a, const Collider& b) const;
    bool Collides(const Collider& a, const Collider& b) const;
    bool HasMover(const Collider& collider) const;

    // contacts
    void GatherContacts();
    void Deliver(Event event, Collider& self, Collider& other);
    void DeliverCollision(const CollisionEvent& event, bool toA);
    void Recipients(const Collider& collider, std::vector<Component*>& out) const;
    std::vector<Component*>& RecipientList();
    void EndPairsOf(Collider& collider);

    // queries
    bool HitTriggers(QueryTriggerInteraction triggers) const;
    int Overlap(btCollisionShape& shape, Vector3 center, Quaternion orientation, std::vector<Collider*>& out,
                LayerMask mask, QueryTriggerInteraction triggers);

    Engine& m_Engine;
    std::unique_ptr<Bullet> m_Bullet;
    btDiscreteDynamicsWorld* m_World = nullptr;
    Vector3 m_Gravity{0.0f, -9.81f, 0.0f};
    bool m_QueriesHitTriggers = true;
    float m_StepTime = 0.02f;
    std::array<uint32_t, 32> m_LayerMatrix;
    /// Serials of ignored collider pairs, smaller first, sorted.
    std::vector<std::pair<uint64_t, uint64_t>> m_IgnoredPairs;

    std::vector<Transform*> m_Changed;
    std::vector<Transform*> m_Draining;
    /// Indexed by the transforms' change slots; free slots are reused.
    std::vector<Watched> m_Watched;
    std::vector<uint32_t> m_FreeWatched;
    std::vector<Collider*> m_Colliders;
    std::vector<Rigidbody*> m_Bodies;
    std::vector<Collider*> m_Rebinding;
    std::vector<btTransform> m_PartPoses;
    std::vector<btVector3> m_MeshPoints;
    std::vector<std::pair<int, Rigidbody*>> m_WriteOrder;

    std::vector<Pair> m_TriggerPairs;
    std::vector<Pair> m_CollisionPairs;
    std::vector<Pair> m_NewTriggerPairs;
    std::vector<CollisionEvent> m_NewCollisions;
    std::vector<std::pair<Event, Pair>> m_TriggerEvents;
    std::vector<CollisionEvent> m_CollisionEnters;
    // One recipient list per level of calls made from inside other calls.
    std::vector<std::vector<Component*>> m_RecipientLists;
    size_t m_DeliveryDepth = 0;
};

} // namespace kindling
