#pragma once

namespace kindling {

/// Two-dimensional gradient noise: smooth, repeating every 256 units, with values in
/// 0..1 (0.5 on the integer lattice). Used for flickering lights and camera shakes.
struct Perlin {
    static float Noise(float x, float y);
};

} // namespace kindling
