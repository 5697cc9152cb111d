/*
 * Finds where a ray or a moving sphere first meets a sphere, capsule or box. CastPrimitive brings
 * the path into the shape's own space and grows the shape by the moving sphere's radius, so that a
 * single ray solves both cases. The grown shape is made up of convex pieces, whose separate
 * entries are merged into the earliest one. Time runs from 0 at the start of the path to 1 at its
 * end, and goes back to the caller as the fraction.
 */
#include "platform/physics/primitive_cast.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <cmath>
#include <limits>

namespace kindling {

namespace {

// Solved in double in the shape's own space: a cast of 100 m keeps hits well inside a tenth of a millimetre.
struct V3 {
    double x = 0, y = 0, z = 0;
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The first entry of the ray o + t·d (t in [0, 1]) into one convex piece, or none; `inside` is set when o is
/// already in it.
struct Entry {
    // Infinity means no hit, and the normal has a meaning only once a finite time was taken.
    double t = std::numeric_limits<double>::infinity();
    V3 normal;
    bool inside = false;

    void Take(double at, V3 n) {
        if (at < t) {
            t = at;
            normal = n;
        }
    }
    // Joins two pieces of a union: the earlier entry wins, and being inside either piece means
    // being inside the whole. CastPrimitive checks inside first, so a time found in another piece
    // does not matter then.
    void Merge(const Entry& other) {
        inside = inside || other.inside;
        Take(other.t, other.normal);
    }
};

// Solves a·t² + 2b·t + c = 0 for the distance to the centre. From (-5, 0, 0) along (10, 0, 0) with
// radius 1 at the origin: c = 24, a = 100, b = -50, disc = 100, so t = 0.4, at x = -1.
Entry Sphere(V3 o, V3 d, V3 centre, double r) {
    Entry e;
    const V3 m = o - centre;
    const double c = Dot(m, m) - r * r;
    // Strict, so a start exactly on the surface is not inside and can still hit at t = 0.
    if (c < 0) {
        e.inside = true;
        return e;
    }
    const double a = Dot(d, d);
    const double b = Dot(m, d);
    if (b >= 0 || a <= 0) {
        return e; // moving away
    }
    const double disc = b * b - a * c;
    if (disc < 0) {
        return e;
    }
    const double t = (-b - std::sqrt(disc)) / a;
    if (t <= 1) {
        const V3 n = m + d * t;
        // Rounding may push t just below 0, and a radius of 0 leaves no length to divide by; both
        // are caught here.
        e.Take(std::max(t, 0.0), n * (1.0 / std::sqrt(std::max(Dot(n, n), 1e-300))));
    }
    return e;
}

/// A capsule around the segment a-b.
Entry Capsule(V3 o, V3 d, V3 a, V3 b, double r) {
    // The end spheres come first; when a and b coincide they are the whole answer.
    Entry e = Sphere(o, d, a, r);
    e.Merge(Sphere(o, d, b, r));
    const V3 ab = b - a;
    const V3 ao = o - a;
    const double abab = Dot(ab, ab);
    if (abab <= 0) {
        return e;
    }
    const double abd = Dot(ab, d);
    const double abao = Dot(ab, ao);
    // The side of the cylinder: the part of the ray across the axis, scaled by |ab|².
    const double A = abab * Dot(d, d) - abd * abd;
    const double B = abab * Dot(ao, d) - abao * abd;
    // Negative within the endless cylinder: 3 off an axis with |ab|² = 4 and radius 1, C is 4·(9 -
    // 1) = 32.
    const double C = abab * Dot(ao, ao) - abao * abao - r * r * abab;
    const double along = abao / abab;
    // C alone knows nothing of the ends, so the start must also lie between a and b.
    if (C < 0 && along >= 0 && along <= 1) {
        e.inside = true;
        return e;
    }
    if (A <= 0 || B >= 0) {
        return e; // parallel to the axis, or moving away from it
    }
    const double disc = B * B - A * C;
    if (disc < 0) {
        return e;
    }
    const double t = (-B - std::sqrt(disc)) / A;
    if (t < 0 || t > 1) {
        return e;
    }
    // Where along the axis the side is met. Outside 0 to 1 the cylinder has already ended, and
    // only the end spheres count.
    const double s = (abao + t * abd) / abab;
    if (s >= 0 && s <= 1) {
        const V3 n = (o + d * t) - (a + ab * s);
        e.Take(t, n * (1.0 / std::sqrt(std::max(Dot(n, n), 1e-300))));
    }
    return e;
}

/// An axis-aligned box of half extents h about the origin.
Entry Box(V3 o, V3 d, V3 h) {
    // Clips the ray against three pairs of planes: it is in the box from the latest entry to the
    // earliest exit. With h = 1, from x = -3 along 4, it enters at 0.5 and leaves at 1.
    Entry e;
    double enter = -std::numeric_limits<double>::infinity();
    double exit = std::numeric_limits<double>::infinity();
    int axis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(o[i]) >= h[i]) {
            inside = false;
        }
        // No motion along this axis: the start is between the planes for the whole path or never,
        // and dividing would fail.
        if (d[i] == 0) {
            if (std::fabs(o[i]) > h[i]) {
                return e;
            }
            continue;
        }
        double t0 = (-h[i] - o[i]) / d[i];
        double t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The axis entered last is the face that is hit, so it decides the normal.
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        exit = std::min(exit, t1);
    }
    if (inside) {
        e.inside = true;
        return e;
    }
    // No motion at all, a miss, a box beyond the end of the path, or one behind the start.
    if (axis < 0 || enter > exit || enter > 1 || exit < 0) {
        return e;
    }
    V3 n;
    n[axis] = d[axis] > 0 ? -1.0 : 1.0;
    e.Take(std::max(enter, 0.0), n);
    return e;
}

/// A box of half extents h grown by r: three boxes grown along one axis each, and a capsule along every edge.
Entry RoundedBox(V3 o, V3 d, V3 h, double r) {
    if (r <= 0) {
        return Box(o, d, h);
    }
    Entry e;
    // With h = (1, 1, 1) and r = 0.5, each box reaches 1.5 on one axis and 1 on the others, which
    // leaves the edges and corners open.
    for (int i = 0; i < 3; ++i) {
        V3 grown = h;
        grown[i] += r;
        e.Merge(Box(o, d, grown));
    }
    // Edges run along k, and the signs pick four of them per axis, twelve in all. The end spheres
    // of the capsules round off the corners.
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3;
        const int j = (k + 2) % 3;
        for (int si = -1; si <= 1; si += 2) {
            for (int sj = -1; sj <= 1; sj += 2) {
                V3 a, b;
                a[i] = b[i] = si * h[i];
                a[j] = b[j] = sj * h[j];
                a[k] = -h[k];
                b[k] = h[k];
                e.Merge(Capsule(o, d, a, b, r));
            }
        }
    }
    return e;
}

V3 ToV3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

bool Unscaled(const btCollisionShape& shape) {
    const btVector3& s = shape.getLocalScaling();
    return s.x() == 1 && s.y() == 1 && s.z() == 1;
}

bool IsPrimitive(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return Unscaled(shape) &&
           (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE);
}

} // namespace

// A compound within a compound does not qualify, as only direct children are looked at. An empty
// compound does, and then simply gives no hits.
bool AllPrimitive(const btCollisionShape& shape) {
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        return IsPrimitive(shape);
    }
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (!IsPrimitive(*compound.getChildShape(i))) {
            return false;
        }
    }
    return true;
}

// Writes fraction, normal and point only on Hit; the last two are in world space.
PrimitiveCastResult CastPrimitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                                  const btVector3& to, btScalar radius, btScalar& fraction, btVector3& normal,
                                  btVector3& point) {
    if (!IsPrimitive(shape)) {
        return PrimitiveCastResult::NotPrimitive;
    }
    // Into the shape's space, where it is centred and axis-aligned.
    const btTransform inverse = pose.inverse();
    // The direction is left unnormalised, so t is directly the fraction of the path.
    const V3 o = ToV3(inverse * from);
    const V3 d = ToV3(inverse * to) - o;
    const double r = std::max<double>(radius, 0.0);
    Entry e;
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        e = Sphere(o, d, V3{}, static_cast<const btSphereShape&>(shape).getRadius() + r);
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        V3 a, b;
        // The half height leaves out the round caps, so these are the centres of the end spheres.
        a[capsule.getUpAxis()] = -capsule.getHalfHeight();
        b[capsule.getUpAxis()] = capsule.getHalfHeight();
        e = Capsule(o, d, a, b, capsule.getRadius() + r);
        break;
    }
    default:
        // Includes the margin because Bullet stores a box's extents reduced by it.
        e = RoundedBox(o, d, ToV3(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()), r);
        break;
    }
    // A start inside the grown shape counts as a miss, and the negated comparison also turns away
    // NaN.
    if (e.inside || !(e.t <= 1)) {
        return PrimitiveCastResult::Miss;
    }
    const V3 centre = o + d * e.t;
    // The solution is the moving sphere's centre, so the touching point lies r back along the
    // normal; for a ray they are the same.
    const V3 contact = centre - e.normal * r;
    fraction = static_cast<btScalar>(e.t);
    normal = pose.getBasis() * btVector3(static_cast<btScalar>(e.normal.x), static_cast<btScalar>(e.normal.y),
                                         static_cast<btScalar>(e.normal.z));
    point = pose * btVector3(static_cast<btScalar>(contact.x), static_cast<btScalar>(contact.y),
                             static_cast<btScalar>(contact.z));
    return PrimitiveCastResult::Hit;
}

} // namespace kindling
