/*
 * Sums the mass distribution of several solids and turns it into an inertia tensor. Each solid
 * adds its volume and its second moment about the body's origin for unit density; unlike principal
 * moments, these simply add up whatever way the solids are turned. Tensor brings in the mass only
 * at the end, so it spreads over the parts by volume, and overlapping solids count twice where
 * they overlap. PrincipalAxes then splits such a tensor into three moments and a rotation.
 */
#include "platform/physics/inertia.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <numbers>

namespace kindling {

namespace {

using Matrix = double[3][3];

/// The second moment about the centre, in the solid's own axes, from its inertia for unit density.
void MomentFromInertia(double ix, double iy, double iz, Matrix& out) {
    // Ix is the integral of y² + z², so half the sum of all three is the integral of x² + y² + z²,
    // and taking Ix away leaves that of x². A 2 × 4 × 6 box has volume 48 and inertias 208, 160
    // and 80: half is 224, and 224 - 208 = 16 = 48 · 2² / 12.
    const double half = (ix + iy + iz) * 0.5;
    for (auto& row : out) {
        for (double& v : row) {
            v = 0.0;
        }
    }
    out[0][0] = half - ix;
    out[1][1] = half - iy;
    out[2][2] = half - iz;
}

} // namespace

bool SolidSum::AddPrimitive(const btCollisionShape& shape, const btTransform& pose) {
    const btVector3& scaling = shape.getLocalScaling();
    // The test is exact and comes before anything is summed, so a refused shape leaves the totals
    // as they were and the caller can still add it another way, such as by points through AddHull.
    if (scaling.x() != 1 || scaling.y() != 1 || scaling.z() != 1) {
        return false;
    }
    constexpr double PI = std::numbers::pi;
    double volume = 0.0;
    Matrix local;
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const double r = static_cast<const btSphereShape&>(shape).getRadius();
        volume = 4.0 / 3.0 * PI * r * r * r;
        const double i = 0.4 * volume * r * r;
        MomentFromInertia(i, i, i, local);
        break;
    }
    case BOX_SHAPE_PROXYTYPE: {
        // Bullet keeps a box's half extents reduced by the collision margin; the margin is added
        // back here so that the volume is that of the whole box.
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const double x = 2.0 * h.x(), y = 2.0 * h.y(), z = 2.0 * h.z();
        volume = x * y * z;
        MomentFromInertia(volume / 12.0 * (y * y + z * z), volume / 12.0 * (x * x + z * z),
                          volume / 12.0 * (x * x + y * y), local);
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const double r = capsule.getRadius();
        // Only the straight part between the caps: a capsule of radius 0.5 and full height 2 gives
        // h = 1.
        const double h = 2.0 * capsule.getHalfHeight();
        const double cylinder = PI * r * r * h;
        const double caps = 4.0 / 3.0 * PI * r * r * r;
        volume = cylinder + caps;
        // The two half spheres sit at the cylinder's ends, their centres of mass 3r/8 beyond.
        const double along = cylinder * r * r / 2.0 + caps * 0.4 * r * r;
        // The caps' last two terms are the shift to the capsule's centre: (h/2 + 3r/8)² - (3r/8)²
        // = h²/4 + 3hr/8. With h = 0 the whole expression falls back to the sphere's.
        const double across =
            cylinder * (r * r / 4.0 + h * h / 12.0) + caps * (0.4 * r * r + h * h / 4.0 + 3.0 / 8.0 * h * r);
        const int up = capsule.getUpAxis();
        MomentFromInertia(up == 0 ? along : across, up == 1 ? along : across, up == 2 ? along : across, local);
        break;
    }
    default:
        return false;
    }
    // Turned into the body's axes (R·M·Rᵀ) and moved to its origin (+ V·d·dᵀ).
    const btMatrix3x3& rot = pose.getBasis();
    const btVector3& d = pose.getOrigin();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k) {
                // The local moment is diagonal, so one loop over k does the work of the full
                // triple product.
                sum += static_cast<double>(rot[i][k]) * local[k][k] * static_cast<double>(rot[j][k]);
            }
            m_Moment[i][j] += sum + volume * static_cast<double>(d[i]) * static_cast<double>(d[j]);
        }
    }
    m_Volume += volume;
    return true;
}

void SolidSum::AddHull(const std::vector<btVector3>& points) {
    // Fewer than four points cannot enclose a volume.
    if (points.size() < 4) {
        return;
    }
    btConvexHullComputer hull;
    // The stride steps over btVector3's unused fourth float; the two zeros ask for no shrinking,
    // so the hull keeps its full size.
    hull.compute(points[0].m_floats, static_cast<int>(sizeof(btVector3)), static_cast<int>(points.size()), 0.0f, 0.0f);
    if (hull.vertices.size() < 4) {
        return; // flat: no volume
    }
    const btVector3 apex = hull.vertices[0];
    double volume = 0.0;
    Matrix moment = {};
    // Tetrahedra from one hull vertex to the fan of every face.
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        // The fan starts one edge after the first and stops at the edge that returns to a, so a
        // face of n corners gives n - 2 triangles: a quad a, b, c, d gives abc and acd.
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        const btVector3 a = hull.vertices[first->getSourceVertex()];
        while (edge->getTargetVertex() != first->getSourceVertex()) {
            const btVector3 b = hull.vertices[edge->getSourceVertex()];
            const btVector3 c = hull.vertices[edge->getTargetVertex()];
            edge = edge->getNextEdgeOfFace();
            // The corners stay in body space and are not taken relative to the apex, so the moment
            // is about the body's origin already and needs no shift like the one in AddPrimitive.
            const btVector3 p[4] = {apex, a, b, c};
            // Signed, and zero for faces that contain the apex, which therefore add nothing.
            const double v = static_cast<double>((a - apex).dot((b - apex).cross(c - apex))) / 6.0;
            // The second moment of a tetrahedron: V/20 · (Σ pᵢpᵢᵀ + (Σ pᵢ)(Σ pᵢ)ᵀ).
            const btVector3 s = p[0] + p[1] + p[2] + p[3];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    double sum = static_cast<double>(s[i]) * s[j];
                    for (const btVector3& q : p) {
                        sum += static_cast<double>(q[i]) * q[j];
                    }
                    moment[i][j] += v / 20.0 * sum;
                }
            }
            volume += v;
        }
    }
    // The faces wind one way round; a volume that comes out negative only means the other way.
    const double sign = volume < 0.0 ? -1.0 : 1.0;
    // The moment was weighted by the same signed volumes, so both must flip together. Summing the
    // hull apart from the totals keeps its sign from touching solids added earlier.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m_Moment[i][j] += sign * moment[i][j];
        }
    }
    m_Volume += sign * volume;
}

btMatrix3x3 SolidSum::Tensor(btScalar mass) const {
    btMatrix3x3 tensor;
    tensor.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Written as a negation so that a NaN volume also ends here, with a zero tensor, as an empty
    // sum does.
    if (!(m_Volume > 0.0)) {
        return tensor;
    }
    const double density = mass / m_Volume;
    const double trace = m_Moment[0][0] + m_Moment[1][1] + m_Moment[2][2];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Inertia is the trace on the diagonal minus the second moment. A centred unit cube of
            // mass 6 has 1/12 on each diagonal entry, so 6 · (3/12 - 1/12) = 1.
            tensor[i][j] = static_cast<btScalar>(density * ((i == j ? trace : 0.0) - m_Moment[i][j]));
        }
    }
    return tensor;
}

void PrincipalAxes(const btMatrix3x3& tensor, btVector3& moments, btQuaternion& rotation) {
    const btScalar diagonal = std::fabs(tensor[0][0]) + std::fabs(tensor[1][1]) + std::fabs(tensor[2][2]);
    const btScalar off = std::fabs(tensor[0][1]) + std::fabs(tensor[0][2]) + std::fabs(tensor[1][2]);
    // The threshold is relative, so it suits bodies of any size; a zero tensor also passes and
    // gets zero moments with the identity.
    if (off <= 1e-6f * diagonal) {
        // Already along the axes (up to rounding): keep the body's own frame.
        moments.setValue(tensor[0][0], tensor[1][1], tensor[2][2]);
        rotation = btQuaternion::getIdentity();
        return;
    }
    btMatrix3x3 diagonalised = tensor;
    btMatrix3x3 axes;
    // Works in place, hence the copy; the arguments after the axes are the tolerance and the cap
    // on iterations.
    diagonalised.diagonalize(axes, 1e-7f, 32);
    moments.setValue(diagonalised[0][0], diagonalised[1][1], diagonalised[2][2]);
    axes.getRotation(rotation);
    rotation.normalize();
}

} // namespace kindling
