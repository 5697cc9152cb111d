/*
 * Decides which colliders may affect each other and turns Bullet's contact points into trigger and
 * collision calls. The rules are a layer matrix and a sorted list of ignored pairs; NeedsPair
 * applies them to whole Bullet objects and Collides to the two colliders of a contact.
 * GatherContacts compares the touching pairs with the lists left by its previous run to tell
 * enter, stay and exit apart, and stores the new lists before it calls components. IgnoreCollision
 * and EndPairsOf take pairs out of the same lists and send the trigger exits themselves.
 */
#include "platform/physics/physics_world_internal.h"

#include "platform/engine/engine.h"
#include "platform/physics/collision.h"

namespace kindling {

using namespace physics_internal;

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
        // The matrix is kept symmetric: for layers 3 and 8, bit 8 goes from row 3 and bit 3 from
        // row 8. That is why Collides and NeedsPair can read a single row.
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
    // A layer out of range counts as not ignored here, while CollisionMaskOf gives it an empty
    // mask.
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
    // The smaller key comes first, so that (a, b) and (b, a) are one entry. The list is sorted,
    // and inserting at the lower bound keeps it so.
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
    // Colliders that are not registered just get their entry; NeedsPair and Collides consult it
    // once they are in a world.
    btCollisionObject* oa = a.registered() ? ObjectOf(a) : nullptr;
    btCollisionObject* ob = b.registered() ? ObjectOf(b) : nullptr;
    if (oa && ob) {
        // A pair that Bullet has already found has to be taken from its cache; lifting the rule
        // needs the reverse, a new search for pairs.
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
            // Copied and erased before the calls, so a handler that ends the same pair again finds
            // nothing and the exit is not sent twice.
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

// Spares each contact the key lookup and the search while nothing is ignored.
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

// Judges a pair by its two Bullet objects, each being either a body with its parts or a single
// collider, for which c0 or c1 is set.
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
    // Catches objects without a common body, such as a controller and a trigger on the same
    // GameObject.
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

// Bullet replaces the object's broadphase proxy, so its pairs are searched for and judged again.
// An object without a handle is not in the broadphase and has nothing to refresh.
void PhysicsWorld::RefreshPairs(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) {
        m_World->refreshBroadphaseProxy(&object);
    }
}

// ---- contacts and triggers ----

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
            // A pair is stored with the smaller key as its first, whichever way round Bullet lists
            // the objects, so that comparisons between runs match.
            const bool first0 = KeyOf(*c0) < KeyOf(*c1);
            Pair pair{first0 ? c0 : c1, first0 ? c1 : c0, std::min(KeyOf(*c0), KeyOf(*c1)),
                      std::max(KeyOf(*c0), KeyOf(*c1))};
            if (c0->m_IsTrigger || c1->m_IsTrigger) {
                // Bullet also keeps points for shapes that are close but apart: a distance of 0.01
                // is no overlap yet, 0 or -0.01 is.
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
            // A pair can bring many points, so they are collected in one event; points beyond
            // MAX_CONTACTS are dropped.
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
                // Bullet's normal points from B towards A, here from c1 to c0. With c0 as the
                // pair's first that is already right, otherwise it is turned round.
                event->normals[static_cast<size_t>(k)] = first0 ? normalOn1 : -normalOn1;
                event->separations[static_cast<size_t>(k)] = point.getDistance();
            }
        }
    }

    // Triggers add an entry per contact point, so four points leave four equal entries. Sorting
    // brings them together for unique and gives the merge below its order.
    std::sort(m_NewTriggerPairs.begin(), m_NewTriggerPairs.end());
    m_NewTriggerPairs.erase(std::unique(m_NewTriggerPairs.begin(), m_NewTriggerPairs.end()), m_NewTriggerPairs.end());
    std::sort(m_NewCollisions.begin(), m_NewCollisions.end(),
              [](const CollisionEvent& a, const CollisionEvent& b) { return a.pair < b.pair; });

    // Trigger events, in pair order: pairs in both lists stay, new ones enter, old ones exit.
    m_TriggerEvents.clear();
    // Old pairs P1, P2 against new pairs P2, P3 give exit P1, stay P2, enter P3. When one list has
    // run out, the rest of the other follows.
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
    // The lists are brought up to date before any call goes out, since handlers may reach
    // EndPairsOf or IgnoreCollision, which edit them.
    m_TriggerPairs.swap(m_NewTriggerPairs);

    m_CollisionEnters.clear();
    for (const CollisionEvent& event : m_NewCollisions) {
        if (!std::binary_search(m_CollisionPairs.begin(), m_CollisionPairs.end(), event.pair)) {
            m_CollisionEnters.push_back(event);
        }
    }
    // Must follow the search above, which still needs the old pairs. m_NewCollisions is sorted, so
    // this list is too, and the next binary search works.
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
    // A body on the collider's own object would otherwise hear each call twice. Child colliders
    // reach both their own object and the body's.
    if (const Rigidbody* body = collider.m_Body; body && &body->gameObject() != &collider.gameObject()) {
        for (const auto& c : body->gameObject().components()) {
            out.push_back(c.get());
        }
    }
}

// There is one list per nesting depth: a handler may cause another delivery, such as by ignoring a
// pair, while the outer loop still reads its list. The outer call also keeps a reference, so
// growing m_RecipientLists must not move the existing lists.
std::vector<Component*>& PhysicsWorld::RecipientList() {
    if (m_DeliveryDepth >= m_RecipientLists.size()) {
        m_RecipientLists.emplace_back();
    }
    return m_RecipientLists[m_DeliveryDepth];
}

void PhysicsWorld::Deliver(Event event, Collider& self, Collider& other) {
    // An object that is going away still hears exits but nothing else.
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
    // A collider without a body counts as standing still. A body that fell at (0, -5, 0) onto
    // static ground gets a relative velocity of (0, 5, 0).
    const Vector3 mine = self.m_Body ? self.m_Body->m_PreStepVelocity : Vector3::zero();
    const Vector3 theirs = other.m_Body ? other.m_Body->m_PreStepVelocity : Vector3::zero();
    collision.relativeVelocity = theirs - mine;
    collision.contactCount = event.count;
    for (int k = 0; k < event.count; ++k) {
        ContactPoint& p = collision.contacts[static_cast<size_t>(k)];
        p.point = event.points[static_cast<size_t>(k)];
        // Stored normals point to the pair's first collider, so they are flipped for the second;
        // each side thus gets normals pointing towards itself.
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

// Collision pairs are dropped without a call, while trigger pairs send an exit to both sides.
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
    // The pairs leave the list before the calls, which work on the copies; a handler that comes
    // back here finds none of them and sends nothing twice.
    m_TriggerPairs.erase(std::remove_if(m_TriggerPairs.begin(), m_TriggerPairs.end(),
                                        [&](const Pair& p) { return p.a == &collider || p.b == &collider; }),
                         m_TriggerPairs.end());
    for (const Pair& p : ended) {
        Deliver(Event::Exit, *p.a, *p.b);
        Deliver(Event::Exit, *p.b, *p.a);
    }
}

} // namespace kindling
