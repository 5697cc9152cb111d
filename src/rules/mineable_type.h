#pragma once

namespace kindling {

/// What a mineable object is made of; decides its yields and the resources it gives.
enum class MineableType : int { Tree = 0, Metal = 1, Sulfur = 2, Mushroom = 3, Tomato = 4 };

} // namespace kindling
