#pragma once

#include "building/building_space.h"
#include "platform/data/designer_fields.h"
#include "platform/data/layer_mask_field.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"

#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class BuildingPiece;
class Collider;

/// A point on a piece where other pieces snap. Its offsets say which piece templates fit here and where; its
/// occupied spaces say what is already taken. Occupiers are held by weak handle with their piece name, so a
/// piece that is gone frees its spaces.
///
/// Lifecycle: Awake adds its trigger sphere and finds its piece (the nearest above it).
class Socket : public Component {
public:
    struct PieceOffset {
        /// The piece template that may snap here, by its name.
        TemplateRef m_Piece;
        Vector3 m_PositionOffset{1.0f, 1.0f, 1.0f};
        Vector3 m_RotationOffset = Vector3::zero();

        Quaternion RotationOffset() const { return Quaternion::Euler(m_RotationOffset); }

        template <typename Fields>
        static void DescribeFields(Fields& fields) {
            fields.Field("m_Piece", &PieceOffset::m_Piece)
                .Field("m_PositionOffset", &PieceOffset::m_PositionOffset)
                .Field("m_RotationOffset", &PieceOffset::m_RotationOffset);
        }
    };

    struct SpaceOccupier {
        BuildingSpace OccupiedSpace = BuildingSpace::None;
        Ref<BuildingPiece> Occupier;
        std::string OccupierName;
    };

    std::vector<PieceOffset> m_PieceOffsets;
    float m_Radius = 1.0f;

    BuildingPiece* Piece() const { return m_Run.piece.get(); }
    const std::vector<BuildingSpace>& OccupiedSpaces();
    const std::vector<SpaceOccupier>& Occupiers();

    void Awake() override;

    bool SupportsPiece(const BuildingPiece& piece);
    bool AlreadyHasPiece(const BuildingPiece& piece);
    bool GetPieceOffsetByName(std::string_view name, PieceOffset& offset) const;
    /// False when a collider other than terrain (and other than the placed piece's own, when this socket is on it)
    /// touches the socket's sphere.
    bool HasSpace(LayerMask mask, const BuildingPiece& placedPiece);
    void OccupySpaces(const std::vector<BuildingSpace>& spaces, BuildingPiece& piece);
    void OccupyNeighbours(LayerMask freePlacementMask, LayerMask buildingMask, BuildingPiece& placedPiece);
    void ClearOccupiers();
    /// Frees every space `piece` took here, keeping the order of the rest.
    void OnPieceDeath(const BuildingPiece& piece);
    /// Hands every space `from` took here to `to`.
    void ReplaceOccupier(const BuildingPiece& from, BuildingPiece& to);

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_PieceOffsets", &Socket::m_PieceOffsets).Field("m_Radius", &Socket::m_Radius);
    }

private:
    /// Drops occupiers that no longer exist.
    void Prune();

    struct RunState {
        Ref<BuildingPiece> piece;
        std::vector<BuildingSpace> occupiedSpaces;
        std::vector<SpaceOccupier> occupiers;
        std::vector<Collider*> found;
    } m_Run;
};

} // namespace kindling
