#pragma once

#include "building/building_space.h"
#include "events/entity_event_handler.h"
#include "items/item_data.h"
#include "platform/data/designer_fields.h"
#include "platform/data/layer_mask_field.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/physics/bounds.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "world/sound_player.h"

#include <string>
#include <utility>
#include <vector>

namespace kindling {

class Collider;
class Renderer;
class Socket;

/// A building piece: the root of every piece template, preview and built piece. It names the piece (the name of its
/// template), its ingredients, upgrade, sockets, the spaces it needs and takes, its tilt limit and support check.
///
/// Lifecycle: Awake initialises (renderers with their authored materials, own colliders ignoring one another,
/// sockets, the entity hub; without a hub the component logs an error and disables itself). SetState switches
/// between the preview look (no colliders, no sockets) and the placed one. Update, while placed, kills a piece
/// that has lost its support. The hub's Death releases every socket space the piece held.
class BuildingPiece : public Component {
public:
    static constexpr const char* kNullColliderError = "A collider was found null in the collider list!";

    std::string m_PieceName;
    std::vector<RequiredItem> m_RequiredItems;
    /// What the piece becomes when upgraded; names a piece template.
    TemplateRef m_UpgradePiece;
    Vector3 m_RotationAxis{0.0f, 0.0f, 1.0f};
    LocalBox m_Bounds;
    std::vector<Ref<Renderer>> m_IgnoredRenderers;
    std::vector<Ref<Collider>> m_IgnoredColliders;
    BuildingSpace m_NeededSpace = BuildingSpace::None;
    std::vector<BuildingSpace> m_SpacesToOccupy;
    bool m_RequiresSockets = false;
    float m_OutOfGroundHeight = 0.0f;
    bool m_AllowUnderTerrainMovement = false;
    kindling::MaxAngle m_MaxAngle = kindling::MaxAngle::Platform;
    bool m_CheckStability = true;
    LayerMask m_StabilityCheckMask = LayerMask::Everything();
    std::vector<LocalBox> m_StabilityBoxes;
    bool m_EnableTP = false;
    LocalBox m_TPBox;
    SoundPlayer m_BuildAudio;
    TemplateRef m_PlacementFX;
    Material m_PreviewMat;

    /// Scales hits on the piece's door leaves and hit boxes; not designer data.
    float m_DamageMultiplier = 1.0f;

    PieceState State() const { return m_Run.state; }
    EntityEventHandler* BuildingEntity() const { return m_Run.buildingEntity.get(); }
    const std::string& Name() const { return m_PieceName; }
    const std::vector<RequiredItem>& RequiredItems() const { return m_RequiredItems; }
    const TemplateRef& UpgradePiece() const { return m_UpgradePiece; }
    Vector3 RotationAxis() const { return m_RotationAxis; }
    BuildingSpace NeededSpace() const { return m_NeededSpace; }
    const std::vector<BuildingSpace>& SpacesToOccupy() const { return m_SpacesToOccupy; }
    float OutOfGroundHeight() const { return m_OutOfGroundHeight; }
    bool AllowUnderTerrainMovement() const { return m_AllowUnderTerrainMovement; }
    bool RequiresSockets() const { return m_RequiresSockets; }
    bool TerrainProtection() const { return m_EnableTP; }
    kindling::MaxAngle MaxAngle() const { return m_MaxAngle; }
    /// The footprint in world space: the centre turned and scaled with the piece (not moved by its parent), the
    /// size unchanged.
    Bounds GetBounds() const { return WorldBox(m_Bounds); }
    const std::vector<Ref<Renderer>>& Renderers() const { return m_Run.renderers; }
    const std::vector<Ref<Socket>>& Sockets() const { return m_Run.sockets; }
    const std::vector<Ref<Collider>>& Colliders() const { return m_Run.colliders; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    void SetState(PieceState state);
    bool IsBlockedByTerrain();
    bool HasCollider(const Collider* collider) const;
    /// True when a stability box overlaps a non-trigger collider that is not the piece's own (the ground, another
    /// piece); those colliders are returned. A piece without stability boxes has nothing to check and stands.
    bool HasSupport(std::vector<Collider*>& colliders);
    bool RotationIsAcceptable() const;
    bool HasThisSocket(const Socket* socket) const;
    /// One entry per ingredient: the share of its amount that the missing health stands for, rounded up.
    std::vector<RequiredItem> GetRequiredItemForRepair() const;

    /// Remembers a socket where the piece took spaces, so that its death gives them back.
    void AddOccupiedSocket(Socket& socket);
    const std::vector<Ref<Socket>>& OccupiedSockets() const { return m_Run.occupiedSockets; }
    /// Gives up every space the piece held on other pieces' sockets.
    void ReleaseSockets();
    /// Takes over `old`'s place in the building: the spaces it held on neighbours and the occupancy of its own
    /// sockets, socket by socket in order (an upgrade of a piece keeps its neighbours attached).
    void TakeOverOccupancy(BuildingPiece& old);

    /// A box of the piece's own space placed in the world as the footprint is.
    Bounds WorldBox(const LocalBox& box) const;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_PieceName", &BuildingPiece::m_PieceName)
            .Field("m_RequiredItems", &BuildingPiece::m_RequiredItems)
            .Field("m_UpgradePiece", &BuildingPiece::m_UpgradePiece)
            .Field("m_RotationAxis", &BuildingPiece::m_RotationAxis)
            .Field("m_Bounds", &BuildingPiece::m_Bounds)
            .Field("m_IgnoredRenderers", &BuildingPiece::m_IgnoredRenderers)
            .Field("m_IgnoredColliders", &BuildingPiece::m_IgnoredColliders)
            .Field("m_NeededSpace", &BuildingPiece::m_NeededSpace)
            .Field("m_SpacesToOccupy", &BuildingPiece::m_SpacesToOccupy)
            .Field("m_RequiresSockets", &BuildingPiece::m_RequiresSockets)
            .Field("m_OutOfGroundHeight", &BuildingPiece::m_OutOfGroundHeight)
            .Field("m_AllowUnderTerrainMovement", &BuildingPiece::m_AllowUnderTerrainMovement)
            .Field("m_MaxAngle", &BuildingPiece::m_MaxAngle)
            .Field("m_CheckStability", &BuildingPiece::m_CheckStability)
            .Field("m_StabilityCheckMask", &BuildingPiece::m_StabilityCheckMask)
            .Field("m_StabilityBoxes", &BuildingPiece::m_StabilityBoxes)
            .Field("m_EnableTP", &BuildingPiece::m_EnableTP)
            .Field("m_TPBox", &BuildingPiece::m_TPBox)
            .Field("m_BuildAudio", &BuildingPiece::m_BuildAudio)
            .Field("m_PlacementFX", &BuildingPiece::m_PlacementFX)
            .Field("m_PreviewMat", &BuildingPiece::m_PreviewMat);
    }

private:
    void OnDeath();

    struct RunState {
        std::vector<std::pair<Ref<Renderer>, std::vector<Material>>> initialMaterials;
        std::vector<Ref<Socket>> sockets;
        std::vector<Ref<Socket>> occupiedSockets;
        PieceState state = PieceState::Preview;
        std::vector<Ref<Collider>> colliders;
        std::vector<Ref<Renderer>> renderers;
        bool initialized = false;
        bool listening = false;
        Ref<EntityEventHandler> buildingEntity;
        std::vector<Collider*> found;
        std::vector<Collider*> supports;
    } m_Run;
};

} // namespace kindling
