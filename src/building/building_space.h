#pragma once

#include "platform/data/enum_name.h"
#include "platform/math/vector3.h"

#include <span>

namespace kindling {

/// The space a piece needs on a socket, and the spaces it takes there once placed.
enum class BuildingSpace : int {
    None = 0,
    Foundation = 1,
    Pillar = 2,
    Wall = 5,
    Floor = 10,
    Roof = 15,
    OuterStairs = 20,
    InnerStairs = 25,
    Door = 30,
    Window = 35
};

enum class PieceState : int { Preview = 0, Placed = 1 };

/// How far a piece may tilt about x and z.
enum class MaxAngle : int { Platform = 0, Structure = 1, FreeObject = 2, WallObject = 3, CeilingObject = 4 };

struct MaxAngleToVector3 {
    /// (limit, +infinity, limit) in degrees for Platform..WallObject; the zero vector for any other value.
    static Vector3 Get(MaxAngle maxAngle);
};

std::span<const EnumName> EnumNamesOf(BuildingSpace);
std::span<const EnumName> EnumNamesOf(PieceState);
std::span<const EnumName> EnumNamesOf(MaxAngle);

/// A box in an object's own space: the footprint, stability and terrain boxes of a piece.
struct LocalBox {
    Vector3 center = Vector3::zero();
    Vector3 size = Vector3::one();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("center", &LocalBox::center).Field("size", &LocalBox::size);
    }
};

} // namespace kindling
