/*
 * Blends two colours channel by channel, alpha included, with t held to 0..1, and formats a colour
 * as text with three decimals.
 */
#include "platform/math/color.h"

#include "platform/math/mathf.h"
#include "platform/math/text.h"

namespace kindling {

Color Color::Lerp(Color from, Color to, float t) {
    t = Mathf::Clamp01(t);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

std::string Color::ToString() const {
    return "RGBA" + FormatTuple({r, g, b, a}, 3);
}

} // namespace kindling
