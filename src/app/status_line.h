#pragma once

#include <string>

namespace kindling {

class Engine;

/// One line of the program's live status: the clock and the number of root objects, then, once a player exists,
/// its meters, position and view direction, what its body does (`moves=run,jump`) and what lies under the crosshair
/// (`aim="Street Lamp" usable`, the last word when the player can use it), and the time of day while the scene has
/// a sky:
///     [t=12.00s frame=720 objects=7] health=100.00 stamina=100.00 hunger=99.16 thirst=100.00 position=(0.00, 1.00,
///     0.00) look=(0.00, 0.00, 1.00) time=08:09
/// (on one line), then the crafting road: while the inventory is open its state and contents (`inventory=Normal
/// items=(Wood 28, Stone 9)`) and the bench whose menu shows (`bench="Tool Table" queue=1 output=(Metal Axe 1)`),
/// `research=open` while the technology screen shows, `crafted=1` and `researched=("Axe Mastery 1")` once there are
/// any; then the keys held and the axes away from 0 while there are any (`keys=W,LeftShift
/// axes=(Vertical 1.00, Mouse X 0.50)`). Reads the engine's current scene; changes nothing.
std::string StatusLine(Engine& engine);

} // namespace kindling
