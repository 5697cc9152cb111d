#pragma once

namespace kindling {

/// The material of a structure; decides its resistance.
enum class StructureType : int { Wood = 0, Stone = 1, Metal = 2 };

} // namespace kindling
