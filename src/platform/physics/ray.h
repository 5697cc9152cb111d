#pragma once

#include "platform/math/vector3.h"

namespace kindling {

/// A half-line from `origin` along `direction` (kept normalised).
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace kindling
