#pragma once

#include <cstdint>
#include <string>

namespace kindling {

class Engine;

/// The game state that decides whether two runs were the same run, as one text: every object in scene order (name,
/// active flag, world position and rotation rounded to 1e-4), every hub's values (meters, movement and view,
/// activities, interaction), the calendar and play time, and the researched technologies. Frame counts, clocks of
/// real time and the log are left out. Only the current engine's scene is read.
std::string StateText(Engine& engine);

/// The 64-bit FNV-1a hash of StateText, as 16 lower-case hexadecimal digits.
std::string StateHash(Engine& engine);

} // namespace kindling
