#pragma once

#include "platform/data/layer_mask_field.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"

#include <vector>

namespace kindling {

class AudioSource;
class BuildingPiece;
class Collider;
class GameObject;
class PlayerEventHandler;
class Socket;
class Transform;
struct RaycastHit;
struct Ray;

/// A colour whose alpha moves between a minimum and a maximum, one leg per pulse.
struct AlphaPulse {
    bool m_IsLerping = false;
    bool m_PulsingAtMax = false;
    float m_PulseMin = 0.4f;
    float m_PulseMax = 0.9f;
    float m_LerpDuration = 0.0f;
    float m_StartTime = 0.0f;
    Color m_ToPulse;

    AlphaPulse() = default;
    AlphaPulse(Color color, float min, float max) : m_PulseMin(min), m_PulseMax(max), m_ToPulse(color) {}

    /// Starts a leg only while none runs: towards the minimum from the maximum, towards the maximum from the minimum,
    /// else the way it went (the first towards the minimum).
    void StartPulse(float duration);
    /// The alpha of this frame while a leg runs; 0 otherwise.
    float UpdatePulse();
};

/// The preview geometry of the player's builder: where the preview goes (a socket, the crosshair's hit or in front
/// of the player), whether it may stand there, its colour, and the placing of copies.
struct BuildingHelpers {
    /// The snap cone round the screen-centre ray, in degrees.
    static constexpr float SNAP_ANGLE = 35.0f;

    // configuration
    LayerMask m_BuildingPieceMask = LayerMask::Everything();
    LayerMask m_FreePlacementMask = LayerMask::Everything();
    int m_BuildRange = 10;
    bool m_UsePulseEffect = true;
    bool m_PulseWhenSnapped = true;
    float m_PulseEffectDuration = 2.0f;
    float m_PulseMin = 0.4f;
    float m_PulseMax = 0.9f;

    // state
    Ref<BuildingPiece> m_CurrentPreviewPiece;
    Ref<GameObject> m_CurrentPreview;
    Ref<Socket> m_LastValidSocket;
    bool m_HasSocket = false;
    bool m_PlacementAllowed = true;
    Color m_PreviewColor;
    float m_RotationOffset = 0.0f;
    Ref<Transform> m_Transform;
    Ref<PlayerEventHandler> m_Player;
    Ref<AudioSource> m_AudioSource;
    AlphaPulse m_Pulse;
    Ref<BuildingPiece> m_CurrentPrefab;

    BuildingPiece* CurrentPreviewPiece() const { return m_CurrentPreviewPiece.get(); }
    bool HasSocket() const { return m_HasSocket; }
    bool PlacementAllowed() const { return m_PlacementAllowed; }
    Color PreviewColor() const { return m_PreviewColor; }
    float RotationOffset() const { return m_RotationOffset; }

    void Initialize(Transform& transform, PlayerEventHandler* player, AudioSource* audioSource);
    void LookForSnaps();
    void ManagePreview();
    /// A copy of the template at the parking position becomes the preview.
    void SpawnPreview(BuildingPiece& templatePiece);
    void ClearPreview();
    bool PreviewExists() const { return static_cast<bool>(m_CurrentPreview); }
    /// A placed copy of the template at the preview's pose; none without a preview. Returns it.
    BuildingPiece* PlacePiece();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_BuildingPieceMask", &BuildingHelpers::m_BuildingPieceMask)
            .Field("m_FreePlacementMask", &BuildingHelpers::m_FreePlacementMask)
            .Field("m_BuildRange", &BuildingHelpers::m_BuildRange)
            .Field("m_UsePulseEffect", &BuildingHelpers::m_UsePulseEffect)
            .Field("m_PulseWhenSnapped", &BuildingHelpers::m_PulseWhenSnapped)
            .Field("m_PulseEffectDuration", &BuildingHelpers::m_PulseEffectDuration)
            .Field("m_PulseMin", &BuildingHelpers::m_PulseMin)
            .Field("m_PulseMax", &BuildingHelpers::m_PulseMax);
    }

private:
    Ray ScreenCentreRay() const;
    bool SnapSearch(const Ray& ray);
    bool RayPlacement(const Ray& ray);
    void FreePlacement();
    /// The preview's rotation on a surface hit.
    Quaternion SurfaceRotation(const RaycastHit& hit) const;
    void ManageCollision();

    std::vector<Collider*> m_Found;
    std::vector<const BuildingPiece*> m_Visited;
};

} // namespace kindling
