/*
 * Holds a colour as four floats, opaque unless an alpha is given, with named constants, a blend
 * and a text form. Components are stored as passed, without clamping.
 */
#pragma once

#include <string>

namespace kindling {

/// RGBA colour with components in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Not pure (1, 1, 0), so an exact comparison with that fails.
    static constexpr Color yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    // Transparent black: halfway from here to white is (0.5, 0.5, 0.5, 0.5), grey rather than
    // white.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    static Color Lerp(Color from, Color to, float t);

    constexpr bool operator==(const Color&) const = default;
    /// "RGBA(r.rrr, g.ggg, b.bbb, a.aaa)"
    std::string ToString() const;
};

} // namespace kindling
