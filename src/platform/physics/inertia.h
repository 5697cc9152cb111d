#pragma once

// The mass distribution of a body's shape; internal to the physics folder.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace kindling {

/// Volume and second moment (the integral of x·xᵀ over the solid) of solids posed in a body's space, summed.
class SolidSum {
public:
    /// A box, sphere or capsule at `pose`; false (and nothing added) for any other shape.
    bool AddPrimitive(const btCollisionShape& shape, const btTransform& pose);
    /// The solid filling the convex hull of the points (already in the body's space).
    void AddHull(const std::vector<btVector3>& points);

    double volume() const { return m_Volume; }
    /// The moments of inertia about the body's axes through its origin for a uniform solid of `mass`; products
    /// of inertia are left out, as the body turns about its own axes.
    btVector3 Inertia(btScalar mass) const;

private:
    double m_Volume = 0.0;
    double m_Moment[3][3] = {};
};

} // namespace kindling
