#pragma once

namespace kindling {

/// The strength class of a creature; decides its resistance. Not the entity registry's kind of entry.
enum class EntityType : int { Weak = 0, Normal = 1, Strong = 2, God = 100 };

} // namespace kindling
