/*
 * Steers a building preview and turns it into a placed piece. SpawnPreview makes the copy,
 * LookForSnaps poses it, ManagePreview judges and colours that pose, and PlacePiece copies the
 * template to it. LookForSnaps does nothing until Initialize has supplied the builder's transform,
 * and it should run before ManagePreview so that the verdict fits the current pose. The steps
 * share the preview handles, the last socket with its flag, and one list of found colliders that
 * both the socket search and the collision check refill.
 */
#include "building/building_helpers.h"

#include "building/building_piece.h"

#include "building/building_templates.h"
#include "building/no_build_zone.h"
#include "building/socket.h"
#include "events/player_event_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <limits>

namespace kindling {

void AlphaPulse::StartPulse(float duration) {
    if (m_StartTime != 0.0f || m_IsLerping) {
        return;
    }
    m_LerpDuration = duration;
    m_StartTime = Time::time();
    m_IsLerping = true;
    // The flag names the target of the coming leg: true heads for the maximum. The exact
    // comparisons work because UpdatePulse stores the target itself when a leg ends.
    if (m_ToPulse.a == m_PulseMax) {
        m_PulsingAtMax = false;
    } else if (m_ToPulse.a == m_PulseMin) {
        m_PulsingAtMax = true;
    }
}

float AlphaPulse::UpdatePulse() {
    if (!m_IsLerping) {
        return 0.0f;
    }
    const float target = m_PulsingAtMax ? m_PulseMax : m_PulseMin;
    // A duration of 0 gives 1 instead of a division by zero, so the leg ends in one call.
    const float t = m_LerpDuration > 0.0f ? (Time::time() - m_StartTime) / m_LerpDuration : 1.0f;
    // Starts from the alpha reached so far, not from the leg's first alpha. From 0.9 towards 0.4,
    // a call at t 0.1 gives 0.85 and the next at t 0.2 gives 0.76.
    m_ToPulse.a = Mathf::Lerp(m_ToPulse.a, target, t);
    if (t >= 1.0f || m_ToPulse.a == target) {
        m_ToPulse.a = target;
        m_StartTime = 0.0f;
        m_IsLerping = false;
    }
    return m_ToPulse.a;
}

void BuildingHelpers::Initialize(Transform& transform, PlayerEventHandler* player, AudioSource* audioSource) {
    m_Transform = &transform;
    m_Player = player;
    m_AudioSource = audioSource;
    // The pulse copies colour and limits at this moment; later changes to m_PulseMin or m_PulseMax
    // do not reach it until the next Initialize.
    m_Pulse = AlphaPulse(m_PreviewColor, m_PulseMin, m_PulseMax);
}

// Falls back to the builder's forward direction without a main camera, and to a default ray
// without a builder.
Ray BuildingHelpers::ScreenCentreRay() const {
    if (const Camera* camera = Camera::main()) {
        return camera->ViewportPointToRay({0.5f, 0.5f, 0.5f});
    }
    const Transform* builder = m_Transform.get();
    return builder ? Ray(builder->position(), builder->forward()) : Ray();
}

// Tries three placements in order of preference: a socket, the surface under the crosshair, then a
// spot in front of the player.
void BuildingHelpers::LookForSnaps() {
    const Transform* builder = m_Transform.get();
    if (!builder || !CurrentPreviewPiece()) {
        return;
    }
    PhysicsWorld::Current().OverlapSphere(builder->position(), static_cast<float>(m_BuildRange), m_Found,
                                          m_BuildingPieceMask, QueryTriggerInteraction::Ignore);
    const Ray ray = ScreenCentreRay();
    if (!m_Found.empty() && SnapSearch(ray)) {
        return;
    }
    if (!RayPlacement(ray)) {
        FreePlacement();
    }
}

// Picks the fitting socket closest in angle to the ray. The caller must have checked the builder
// and the preview, as both are used here without a test.
bool BuildingHelpers::SnapSearch(const Ray& ray) {
    BuildingPiece* preview = CurrentPreviewPiece();
    const BuildingPiece* prefab = m_CurrentPrefab.get();
    const Vector3 builder = m_Transform->position();
    const float range = static_cast<float>(m_BuildRange);
    Socket* best = nullptr;
    float bestAngle = std::numeric_limits<float>::infinity();
    m_Visited.clear();
    for (Collider* collider : m_Found) {
        const BuildingPiece* piece = collider->gameObject().GetComponent<BuildingPiece>();
        // A piece with several colliders is searched once; its sockets keep their order.
        if (!piece || std::find(m_Visited.begin(), m_Visited.end(), piece) != m_Visited.end()) {
            continue;
        }
        m_Visited.push_back(piece);
        for (const Ref<Socket>& handle : piece->Sockets()) {
            Socket* socket = handle.get();
            if (!socket || !socket->SupportsPiece(*preview)) {
                continue;
            }
            const Vector3 position = socket->transform().position();
            // Compares squares to save a root: with range 10 the limit is 100, and a socket at
            // exactly 10 is out. The negated form also skips a distance that is not a number.
            if (!((position - builder).sqrMagnitude() < range * range)) {
                continue;
            }
            const float angle = Vector3::Angle(ray.direction, position - ray.origin);
            // AlreadyHasPiece comes last, so it is asked just of sockets that would win. On equal
            // angles the earlier socket stays.
            if (angle < bestAngle && angle < SNAP_ANGLE && !socket->AlreadyHasPiece(*preview)) {
                best = socket;
                bestAngle = angle;
            }
        }
    }
    Socket::PieceOffset offset;
    // If the best socket has no offset for this piece, the search fails as a whole; the second
    // best is not tried.
    if (!best || !best->GetPieceOffsetByName(prefab ? prefab->Name() : preview->Name(), offset)) {
        return false;
    }
    const Transform& socket = best->transform();
    // The offset is given in the socket's own axes, so it is turned with the socket before being
    // added.
    preview->transform().SetPositionAndRotation(socket.position() + socket.TransformDirection(offset.m_PositionOffset),
                                                socket.rotation() * offset.RotationOffset());
    m_LastValidSocket = best;
    m_HasSocket = true;
    return true;
}

Quaternion BuildingHelpers::SurfaceRotation(const RaycastHit& hit) const {
    const BuildingPiece* preview = CurrentPreviewPiece();
    Quaternion base;
    // Platform pieces follow the builder's heading and ignore the surface's slope; the others tilt
    // with the surface.
    if (preview->MaxAngle() == MaxAngle::Platform) {
        const BuildingPiece* prefab = m_CurrentPrefab.get();
        base = m_Transform->rotation() * (prefab ? prefab->transform().localRotation() : Quaternion::identity());
    } else {
        const Transform* hitObject = hit.transform();
        const Quaternion hitRotation = hitObject ? hitObject->rotation() : Quaternion::identity();
        const Vector3 up = hitObject ? hitObject->up() : Vector3::up();
        // Turns the hit object's up axis onto the surface normal while keeping that object's
        // heading. On its top face both agree and the hit rotation remains.
        base = Quaternion::FromToRotation(up, hit.normal) * hitRotation;
    }
    // Multiplied on the right, so the player's turn is about the piece's own axis, after any tilt.
    return base * Quaternion::Euler(preview->RotationAxis() * m_RotationOffset);
}

bool BuildingHelpers::RayPlacement(const Ray& ray) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, static_cast<float>(m_BuildRange), m_FreePlacementMask,
                          QueryTriggerInteraction::Ignore)) {
        return false;
    }
    CurrentPreviewPiece()->transform().SetPositionAndRotation(hit.point, SurfaceRotation(hit));
    return true;
}

void BuildingHelpers::FreePlacement() {
    BuildingPiece* preview = CurrentPreviewPiece();
    Transform& previewTransform = preview->transform();
    const Transform* builder = m_Transform.get();
    const Transform* origin = builder;
    // Pieces that may leave the ground follow the camera, so looking up or down moves them; the
    // others follow the builder.
    if (preview->OutOfGroundHeight() != 0.0f) {
        if (const Camera* camera = Camera::main()) {
            origin = &camera->transform();
        }
    }
    const float range = static_cast<float>(m_BuildRange);
    const Vector3 target = origin->position() + origin->forward() * range;
    float height = target.y;
    Quaternion rotation = previewTransform.rotation();
    if (preview->OutOfGroundHeight() == 0.0f) {
        RaycastHit hit;
        // Probes from the preview's pose before this move, from 0.25 above it to 0.75 below.
        // Without a hit the target's height and the old rotation stay.
        if (Physics::Raycast(previewTransform.position() + Vector3(0.0f, 0.25f, 0.0f), Vector3::down(), hit, 1.0f,
                             m_FreePlacementMask, QueryTriggerInteraction::Ignore)) {
            height = hit.point.y;
            rotation = SurfaceRotation(hit);
        }
    } else {
        const float builderHeight = builder->position().y;
        const float low = preview->AllowUnderTerrainMovement() ? builderHeight - preview->OutOfGroundHeight() : 0.0f;
        // With the builder at 5 and a height of 2, the range is 3 to 7 under terrain, else 0 to 7.
        // The inner min keeps the limits ordered, as std::clamp requires: a builder at -5 has an
        // upper limit of -3, below the low of 0.
        height = std::clamp(target.y, std::min(low, builderHeight + preview->OutOfGroundHeight()),
                            builderHeight + preview->OutOfGroundHeight());
    }
    previewTransform.SetPositionAndRotation({target.x, height, target.z}, rotation);
    m_LastValidSocket = nullptr;
    m_HasSocket = false;
}

void BuildingHelpers::ManageCollision() {
    BuildingPiece* preview = CurrentPreviewPiece();
    m_PlacementAllowed = true;
    bool checkedBlocked = false;
    if (preview->TerrainProtection() || preview->RequiresSockets()) {
        checkedBlocked = true;
        bool blocked = preview->IsBlockedByTerrain();
        if (!blocked) {
            const Bounds bounds = preview->GetBounds();
            PhysicsWorld::Current().OverlapBox(bounds.center, bounds.extents, preview->transform().rotation(), m_Found,
                                               m_FreePlacementMask, QueryTriggerInteraction::Ignore);
            for (Collider* collider : m_Found) {
                // The preview's own colliders never block it, and terrain was already judged by
                // IsBlockedByTerrain.
                if (preview->HasCollider(collider) || dynamic_cast<TerrainCollider*>(collider)) {
                    continue;
                }
                // A snapped piece is expected to touch its neighbours, so other building pieces do
                // not block it.
                if (collider->gameObject().GetComponent<BuildingPiece>() && m_HasSocket) {
                    continue;
                }
                blocked = true;
                break;
            }
        }
        if (!m_HasSocket && preview->RequiresSockets()) {
            blocked = true;
        }
        m_PlacementAllowed = !blocked;
    }
    // Skipped after a refusal above, which this assignment would otherwise overwrite.
    if (!checkedBlocked || m_PlacementAllowed) {
        m_PlacementAllowed =
            preview->RotationIsAcceptable() && !NoBuildZoneManager::IsInside(preview->transform().position());
    }
}

void BuildingHelpers::ManagePreview() {
    GameObject* previewObject = m_CurrentPreview.get();
    BuildingPiece* preview = CurrentPreviewPiece();
    if (!previewObject || !preview) {
        return;
    }
    PlayerEventHandler* player = m_Player.get();
    previewObject->SetActive(player && player->CanShowObjectPreview.Get());
    ManageCollision();
    // The fresh green or red brings its own alpha, so the current one is carried over.
    const float alpha = m_PreviewColor.a;
    m_PreviewColor = m_PlacementAllowed ? Color::green() : Color::red();
    m_PreviewColor.a = alpha;
    if (m_UsePulseEffect) {
        if (m_PulseWhenSnapped || !m_HasSocket) {
            // Called every frame: it does nothing during a leg and starts the next one after a leg
            // has ended.
            m_Pulse.StartPulse(m_PulseEffectDuration);
            m_PreviewColor.a = m_Pulse.UpdatePulse();
        } else {
            m_PreviewColor.a = 1.0f;
        }
    }
    for (const Ref<Renderer>& renderer : preview->Renderers()) {
        if (Renderer* live = renderer.get()) {
            live->SetColor(m_PreviewColor);
        }
    }
}

// An earlier preview is not destroyed here, just its handles replaced, so call ClearPreview first.
// A template without a BuildingPiece leaves the handles as they were.
void BuildingHelpers::SpawnPreview(BuildingPiece& templatePiece) {
    GameObject* copy = &BuildingTemplates::Copy(templatePiece, kParkingPosition, Quaternion::identity());
    BuildingPiece* piece = copy->GetComponent<BuildingPiece>();
    if (!piece) {
        Objects::Destroy(*copy);
        return;
    }
    m_CurrentPreview = copy;
    m_CurrentPreviewPiece = piece;
    piece->SetState(PieceState::Preview);
    m_CurrentPrefab = &templatePiece;
}

void BuildingHelpers::ClearPreview() {
    if (GameObject* preview = m_CurrentPreview.get()) {
        Objects::Destroy(*preview);
    }
    m_CurrentPreview = nullptr;
    m_CurrentPreviewPiece = nullptr;
}

// The preview itself stays; removing it is left to ClearPreview.
BuildingPiece* BuildingHelpers::PlacePiece() {
    BuildingPiece* preview = CurrentPreviewPiece();
    BuildingPiece* prefab = m_CurrentPrefab.get();
    if (!preview || !prefab) {
        return nullptr;
    }
    const Vector3 position = preview->transform().position();
    const Quaternion rotation = preview->transform().rotation();
    GameObject* copy = &BuildingTemplates::Copy(*prefab, position, rotation);
    BuildingPiece* piece = copy->GetComponent<BuildingPiece>();
    if (!piece) {
        return nullptr;
    }
    piece->SetState(PieceState::Preview);
    piece->SetState(PieceState::Placed);
    Socket* socket = m_LastValidSocket.get();
    if ((piece->RequiresSockets() || piece->TerrainProtection()) && socket) {
        socket->OccupyNeighbours(m_FreePlacementMask, m_BuildingPieceMask, *piece);
    }
    // Reset after the pose was read, so the next piece starts unturned.
    m_RotationOffset = 0.0f;
    if (!piece->m_PlacementFX.empty()) {
        Templates::Instantiate(piece->m_PlacementFX, position, rotation);
    }
    // Forgets the used socket, so the next piece has to find its own.
    m_LastValidSocket = nullptr;
    m_HasSocket = false;
    return piece;
}

} // namespace kindling
