#pragma once

// Exact ray and sphere casts against boxes, spheres and capsules; internal to the physics folder. Bullet's own
// casts against convex shapes converge on the shape's margin-rounded outline and stop within a tolerance, which
// puts hits millimetres off and tilts normals near edges; these solve the geometry in closed form instead.

#include <btBulletDynamicsCommon.h>

namespace kindling {

enum class PrimitiveCastResult {
    NotPrimitive, ///< the shape is none of the three (or is scaled): leave it to Bullet
    Miss,         ///< no hit, or the cast starts inside or touching the shape
    Hit,
};

/// Casts a sphere of `radius` (0: a ray) from `from` to `to` (world space) against `shape` at `pose`. On a hit,
/// `fraction` is the share of the way travelled, `normal` the unit world normal of the shape's surface at the
/// contact and `point` the contact point on that surface.
PrimitiveCastResult CastPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                                  const btVector3& to, btScalar radius, btScalar& fraction, btVector3& normal,
                                  btVector3& point);

/// Whether every part of `shape` (itself, or each child of a compound) is one CastPrimitive solves.
bool AllPrimitive(const btCollisionShape& shape);

} // namespace kindling
