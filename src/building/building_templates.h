#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace kindling {

class BuildingPiece;
class GameObject;

/// The parking position: every new preview and parked copy is put here first; the save skips pieces at this x.
inline constexpr Vector3 kParkingPosition{69420.0f, 69420.0f, 69420.0f};

/// Sleeping copies of piece templates, one per name, kept under an inactive holder object at the parking
/// position: they run nothing, take no space in the world, and stand for their template wherever a live
/// `BuildingPiece` of it is needed (the grid's choice, an upgrade's cost and material). A scene change takes them
/// away; the next request makes them again.
struct BuildingTemplates {
    /// The sleeping copy of the template, or null (and the template library's error) when there is none.
    static BuildingPiece* Reference(std::string_view templateName);
    static BuildingPiece* Reference(const TemplateRef& ref) { return Reference(ref.name); }
    /// A sleeping copy of any template (a placeable's world object), made anew each call.
    static GameObject* Park(std::string_view templateName);
    /// A live copy of the piece: from its template (named as the piece) when there is one, else of the object.
    static GameObject& Copy(const BuildingPiece& piece, Vector3 position, Quaternion rotation);
};

} // namespace kindling
