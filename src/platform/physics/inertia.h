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
    /// The inertia tensor about the body's origin, in the body's axes, for a uniform solid of `mass`.
    btMatrix3x3 Tensor(btScalar mass) const;

private:
    double m_Volume = 0.0;
    double m_Moment[3][3] = {};
};

/// Splits a symmetric tensor into its principal moments and the rotation from the principal axes to the tensor's
/// axes (tensor = R · diag(moments) · Rᵀ); the rotation is the identity when the tensor is diagonal already.
void PrincipalAxes(const btMatrix3x3& tensor, btVector3& moments, btQuaternion& rotation);

} // namespace kindling
