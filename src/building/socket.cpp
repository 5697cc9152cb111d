/*
 * Keeps track of which building spaces at a socket are taken and by which piece, and answers
 * whether another piece fits. Occupied spaces and occupiers are two parallel lists: entry i of one
 * belongs to entry i of the other, so they must grow and shrink together. OccupySpaces and the
 * list getters prune vanished pieces first. For a placed piece, OccupyNeighbours finds the sockets
 * it overlaps through their trigger spheres and claims its spaces there.
 */
#include "building/socket.h"

#include "building/building_piece.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

#include <algorithm>

namespace kindling {

void Socket::Awake() {
    SphereCollider& sphere = gameObject().AddComponent<SphereCollider>();
    // As a trigger, the sphere is found by the overlap in OccupyNeighbours, which includes
    // triggers, yet ignored by HasSpace, so sockets don't block each other.
    sphere.SetIsTrigger(true);
    sphere.SetRadius(m_Radius);
    m_Run.piece = GetComponentInParent<BuildingPiece>(true);
}

void Socket::Prune() {
    // Runs backwards so an erase shifts just entries already checked, and erases the same index in
    // both lists.
    for (size_t i = m_Run.occupiers.size(); i-- > 0;) {
        if (!m_Run.occupiers[i].Occupier) {
            m_Run.occupiers.erase(m_Run.occupiers.begin() + static_cast<std::ptrdiff_t>(i));
            m_Run.occupiedSpaces.erase(m_Run.occupiedSpaces.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// The reference shows the live list: a later call that prunes or occupies can change it, so don't
// hold on to it.
const std::vector<BuildingSpace>& Socket::OccupiedSpaces() {
    Prune();
    return m_Run.occupiedSpaces;
}

const std::vector<Socket::SpaceOccupier>& Socket::Occupiers() {
    Prune();
    return m_Run.occupiers;
}

bool Socket::SupportsPiece(const BuildingPiece& piece) {
    const std::vector<BuildingSpace>& occupied = OccupiedSpaces();
    if (std::find(occupied.begin(), occupied.end(), piece.NeededSpace()) != occupied.end()) {
        return false;
    }
    return std::any_of(m_PieceOffsets.begin(), m_PieceOffsets.end(),
                       [&](const PieceOffset& offset) { return offset.m_Piece.name == piece.Name(); });
}

bool Socket::AlreadyHasPiece(const BuildingPiece& piece) {
    const std::vector<SpaceOccupier>& occupiers = Occupiers();
    return std::any_of(occupiers.begin(), occupiers.end(),
                       [&](const SpaceOccupier& occupier) { return occupier.OccupierName == piece.Name(); });
}

// The first match wins; on false, `offset` keeps the caller's value.
bool Socket::GetPieceOffsetByName(std::string_view name, PieceOffset& offset) const {
    for (const PieceOffset& candidate : m_PieceOffsets) {
        if (candidate.m_Piece.name == name) {
            offset = candidate;
            return true;
        }
    }
    return false;
}

bool Socket::HasSpace(LayerMask mask, const BuildingPiece& placedPiece) {
    PhysicsWorld::Current().OverlapSphere(transform().position(), m_Radius, m_Run.found, mask,
                                          QueryTriggerInteraction::Ignore);
    // On another piece's socket the placed piece's own colliders do count as blocking, and
    // OccupyNeighbours relies on that.
    const bool onPlacedPiece = Piece() == &placedPiece;
    for (Collider* collider : m_Run.found) {
        if (dynamic_cast<TerrainCollider*>(collider)) {
            continue;
        }
        if (onPlacedPiece && placedPiece.HasCollider(collider)) {
            continue;
        }
        return false;
    }
    return true;
}

void Socket::OccupySpaces(const std::vector<BuildingSpace>& spaces, BuildingPiece& piece) {
    Prune();
    bool took = false;
    for (BuildingSpace space : spaces) {
        // Spaces already taken keep their first occupier, also when the list repeats one. If
        // nothing was taken, the piece is not told about this socket.
        if (std::find(m_Run.occupiedSpaces.begin(), m_Run.occupiedSpaces.end(), space) != m_Run.occupiedSpaces.end()) {
            continue;
        }
        m_Run.occupiedSpaces.push_back(space);
        m_Run.occupiers.push_back({space, &piece, piece.Name()});
        took = true;
    }
    if (took) {
        piece.AddOccupiedSocket(*this);
    }
}

void Socket::OccupyNeighbours(LayerMask freePlacementMask, LayerMask, BuildingPiece& placedPiece) {
    const Bounds bounds = placedPiece.GetBounds();
    std::vector<Collider*> found;
    PhysicsWorld::Current().OverlapBox(bounds.center, bounds.extents, placedPiece.transform().rotation(), found,
                                       freePlacementMask, QueryTriggerInteraction::Collide);
    for (Collider* collider : found) {
        Socket* socket = collider->gameObject().GetComponent<Socket>();
        // A socket that still has space is skipped: spaces are claimed where something solid, such
        // as the placed piece itself, touches the sphere.
        if (!socket || placedPiece.HasThisSocket(socket) || !socket->SupportsPiece(placedPiece) ||
            socket->HasSpace(freePlacementMask, placedPiece)) {
            continue;
        }
        socket->OccupySpaces(placedPiece.SpacesToOccupy(), placedPiece);
    }
}

void Socket::ClearOccupiers() {
    m_Run.occupiedSpaces.clear();
    m_Run.occupiers.clear();
}

void Socket::OnPieceDeath(const BuildingPiece& piece) {
    for (size_t i = m_Run.occupiers.size(); i-- > 0;) {
        const Ref<BuildingPiece>& occupier = m_Run.occupiers[i].Occupier;
        if (!occupier || occupier.get() == &piece) {
            m_Run.occupiers.erase(m_Run.occupiers.begin() + static_cast<std::ptrdiff_t>(i));
            m_Run.occupiedSpaces.erase(m_Run.occupiedSpaces.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Socket::ReplaceOccupier(const BuildingPiece& from, BuildingPiece& to) {
    bool took = false;
    for (SpaceOccupier& occupier : m_Run.occupiers) {
        // The space itself stays the same, so the parallel list needs no change.
        if (occupier.Occupier.get() == &from) {
            occupier.Occupier = &to;
            occupier.OccupierName = to.Name();
            took = true;
        }
    }
    if (took) {
        to.AddOccupiedSocket(*this);
    }
}

} // namespace kindling
