#pragma once

#include "platform/render/mesh.h"

#include <optional>
#include <string>
#include <string_view>

namespace kindling {

/// Reads a mesh from the text of a Wavefront OBJ file: positions (v), texture coordinates (vt), normals (vn) and
/// polygon faces (f, with 1-based or negative relative indices, each corner v, v/vt, v//vn or v/vt/vn; polygons
/// are split into fans). Other statements (o, g, s, usemtl, mtllib) are skipped. OBJ files are right-handed with
/// counter-clockwise fronts, the usual exchange form; loading mirrors X so that the mesh keeps its look in the
/// engine's left-handed space. Without normals in the file they are computed from the faces.
/// A malformed line, a non-finite number, an index out of range or a file without faces is refused: the result
/// is none and `error` says what and on which line ("line 12: face index 9 is out of range (8 positions)").
std::optional<Mesh> ParseObjMesh(std::string_view text, std::string name, std::string& error);

} // namespace kindling
