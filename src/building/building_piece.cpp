/*
 * Collects a piece's renderers, colliders and sockets, switches it between preview and placed,
 * tests its tilt, terrain and support, and records the sockets where it holds spaces. Initialize
 * fills the run state that the checks read, and SetState calls it first, so a piece can be placed
 * before its Awake. While placed, Update asks HasSupport and sends an unbounded health loss when
 * nothing holds the piece up; the hub's Death event leads to ReleaseSockets. TakeOverOccupancy
 * moves those records to a replacement before the old piece goes.
 */
#include "building/building_piece.h"

#include "building/socket.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kindling {

namespace {

/// An euler angle folded into -180..180.
float Fold(float degrees) {
    // At most one turn is taken off, so the input is expected within 0..360: 350 becomes -10,
    // while 180 stays 180.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

template <typename T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& entry) { return entry.get() == item; });
}

} // namespace

void BuildingPiece::Awake() {
    Initialize();
}

void BuildingPiece::Initialize() {
    if (m_Run.initialized) {
        return;
    }
    m_Run.renderers.clear();
    m_Run.initialMaterials.clear();
    for (Renderer* renderer : gameObject().GetComponentsInChildren<Renderer>(true)) {
        if (Contains(m_IgnoredRenderers, static_cast<const Renderer*>(renderer))) {
            continue;
        }
        m_Run.renderers.emplace_back(renderer);
        // The authored materials are saved here because the preview look overwrites them and
        // SetState(Placed) needs them back.
        m_Run.initialMaterials.emplace_back(renderer, renderer->materials());
    }
    m_Run.colliders.clear();
    for (Collider* collider : gameObject().GetComponentsInChildren<Collider>(true)) {
        // A socket's trigger sphere belongs to the socket, not to the piece's body.
        if (Contains(m_IgnoredColliders, static_cast<const Collider*>(collider)) ||
            collider->gameObject().GetComponent<Socket>()) {
            continue;
        }
        m_Run.colliders.emplace_back(collider);
    }
    for (size_t i = 0; i < m_Run.colliders.size(); ++i) {
        for (size_t j = i + 1; j < m_Run.colliders.size(); ++j) {
            PhysicsWorld::Current().IgnoreCollision(*m_Run.colliders[i], *m_Run.colliders[j]);
        }
    }
    m_Run.sockets.clear();
    for (Socket* socket : gameObject().GetComponentsInChildren<Socket>(true)) {
        m_Run.sockets.emplace_back(socket);
    }
    // Set before the hub check, so a piece without a hub is not scanned again and logs its error
    // once.
    m_Run.initialized = true;
    m_Run.buildingEntity = gameObject().GetComponent<EntityEventHandler>();
    if (!m_Run.buildingEntity) {
        Log::Error("BuildingPiece on \"" + gameObject().name() +
                   "\": no entity hub on the object; the piece component is disabled.");
        SetEnabled(false);
        return;
    }
    if (!m_Run.listening) {
        m_Run.buildingEntity->Death.AddListener({this, &BuildingPiece::OnDeath});
        m_Run.listening = true;
    }
}

void BuildingPiece::SetState(PieceState state) {
    Initialize();
    const bool placed = state == PieceState::Placed;
    for (auto& [renderer, materials] : m_Run.initialMaterials) {
        Renderer* live = renderer.get();
        if (!live) {
            continue;
        }
        if (placed) {
            live->SetMaterials(materials);
        } else {
            for (Material& material : live->materials()) {
                material = m_PreviewMat;
            }
        }
    }
    for (const Ref<Collider>& collider : m_Run.colliders) {
        if (Collider* live = collider.get()) {
            live->SetEnabled(placed);
        } else {
            Log::Error(kNullColliderError);
        }
    }
    for (const Ref<Socket>& socket : m_Run.sockets) {
        if (Socket* live = socket.get()) {
            live->gameObject().SetActive(placed);
        }
    }
    m_Run.state = state;
}

// At position (5, 0, 0), unrotated with scale 2, a centre of (0, 1, 0) lands on (5, 2, 0). Bounds
// hold no rotation, so the overlap queries pass the piece's rotation separately.
Bounds BuildingPiece::WorldBox(const LocalBox& box) const {
    return Bounds(transform().position() + transform().TransformVector(box.center), box.size);
}

bool BuildingPiece::IsBlockedByTerrain() {
    if (!m_EnableTP) {
        return false;
    }
    const Bounds box = WorldBox(m_TPBox);
    PhysicsWorld::Current().OverlapBox(box.center, box.extents, transform().rotation(), m_Run.found,
                                       LayerMask::Everything(), QueryTriggerInteraction::Ignore);
    return std::any_of(m_Run.found.begin(), m_Run.found.end(),
                       [](Collider* collider) { return dynamic_cast<TerrainCollider*>(collider) != nullptr; });
}

bool BuildingPiece::HasCollider(const Collider* collider) const {
    return Contains(m_Run.colliders, collider);
}

bool BuildingPiece::HasSupport(std::vector<Collider*>& colliders) {
    colliders.clear();
    // This true comes with an empty list, so callers must go by the return value and not by the
    // list.
    if (m_StabilityBoxes.empty()) {
        return true;
    }
    for (const LocalBox& local : m_StabilityBoxes) {
        const Bounds box = WorldBox(local);
        PhysicsWorld::Current().OverlapBox(box.center, box.extents, transform().rotation(), m_Run.found,
                                           m_StabilityCheckMask);
        for (Collider* collider : m_Run.found) {
            // The piece's own colliders must not count, or it would hold itself up; the find keeps
            // a collider that touches several boxes from being listed twice.
            if (!collider->isTrigger() && !HasCollider(collider) &&
                std::find(colliders.begin(), colliders.end(), collider) == colliders.end()) {
                colliders.push_back(collider);
            }
        }
    }
    return !colliders.empty();
}

bool BuildingPiece::RotationIsAcceptable() const {
    // Euler angles read back from a rotation carry rounding of a few thousandths of a degree; a limit holds within
    // that much, so a piece turned by exactly the limit is accepted.
    constexpr float kTolerance = 0.01f;
    // CeilingObject has no limits of its own in MaxAngleToVector3, so a piece that is not upside
    // down goes on to the zero limits and must be upright.
    if (m_MaxAngle == kindling::MaxAngle::CeilingObject && transform().up().y <= -1.0f + 1e-6f) {
        // Upside down, whichever way the euler angles name it.
        return true;
    }
    const Vector3 euler = transform().eulerAngles();
    const float x = Fold(euler.x);
    const float z = Fold(euler.z);
    const Vector3 limit = MaxAngleToVector3::Get(m_MaxAngle);
    // A limit applies to both directions of tilt, and y is left free. With FreeObject, x = 330
    // folds to -30 and passes the limit of 45, while x = 300 folds to -60 and fails.
    return std::fabs(x) <= limit.x + kTolerance && std::fabs(z) <= limit.z + kTolerance;
}

bool BuildingPiece::HasThisSocket(const Socket* socket) const {
    return Contains(m_Run.sockets, socket);
}

std::vector<RequiredItem> BuildingPiece::GetRequiredItemForRepair() const {
    const EntityEventHandler* entity = BuildingEntity();
    const float health = entity ? entity->Health.Get() : 100.0f;
    std::vector<RequiredItem> repair;
    repair.reserve(m_RequiredItems.size());
    for (const RequiredItem& item : m_RequiredItems) {
        // At health 75 the share is 0.25, so an ingredient of 10 costs ceil(2.5) = 3. At health
        // 100, or without a hub, the entries remain but with amount 0.
        const float share = (100.0f - health) / 100.0f;
        repair.emplace_back(item.m_Name, static_cast<int>(std::ceil(share * static_cast<float>(item.m_Amount))));
    }
    return repair;
}

void BuildingPiece::Update() {
    if (!m_CheckStability || m_Run.state != PieceState::Placed) {
        return;
    }
    if (HasSupport(m_Run.supports)) {
        return;
    }
    if (EntityEventHandler* entity = BuildingEntity()) {
        entity->ChangeHealth.Try(std::make_shared<HealthEventData>(-std::numeric_limits<float>::infinity()));
    }
}

void BuildingPiece::AddOccupiedSocket(Socket& socket) {
    if (!Contains(m_Run.occupiedSockets, static_cast<const Socket*>(&socket))) {
        m_Run.occupiedSockets.emplace_back(&socket);
    }
}

void BuildingPiece::ReleaseSockets() {
    // The loop walks the list itself, so nothing called from OnPieceDeath may add to it. Clearing
    // it afterwards makes a second release, such as OnDestroy after OnDeath, do nothing.
    for (const Ref<Socket>& socket : m_Run.occupiedSockets) {
        if (Socket* live = socket.get()) {
            live->OnPieceDeath(*this);
        }
    }
    m_Run.occupiedSockets.clear();
}

void BuildingPiece::TakeOverOccupancy(BuildingPiece& old) {
    for (const Ref<Socket>& socket : old.m_Run.occupiedSockets) {
        if (Socket* live = socket.get()) {
            live->ReplaceOccupier(old, *this);
        }
    }
    // Without this, destroying the old piece would run its ReleaseSockets on sockets whose spaces
    // now belong to the new one.
    old.m_Run.occupiedSockets.clear();
    // The old piece's own sockets hold its neighbours; the new piece's sockets, in the same order, take them on.
    const size_t count = std::min(old.m_Run.sockets.size(), m_Run.sockets.size());
    // Sockets are matched by index alone, so both pieces must be initialised and list them in the
    // same order; with 6 old and 4 new, the last 2 old ones are passed over.
    for (size_t i = 0; i < count; ++i) {
        Socket* from = old.m_Run.sockets[i].get();
        Socket* to = m_Run.sockets[i].get();
        if (!from || !to) {
            continue;
        }
        for (const Socket::SpaceOccupier& occupier : from->Occupiers()) {
            if (BuildingPiece* neighbour = occupier.Occupier.get()) {
                to->OccupySpaces({occupier.OccupiedSpace}, *neighbour);
            }
        }
    }
}

void BuildingPiece::OnDeath() {
    ReleaseSockets();
}

void BuildingPiece::OnDestroy() {
    ReleaseSockets();
}

} // namespace kindling
