/*
 * Derives world position, rotation and scale from local values and the chain of parents, and edits
 * that chain. Local setters store a value and call Invalidate, which marks the transform and its
 * subtree stale; world getters call UpdateWorld, which recomputes on demand, parents first. World
 * setters convert their argument into the parent's space and then use the local setters. Both
 * walks rely on one invariant: a transform whose cache is valid has a parent whose cache is valid
 * too, so below a stale transform everything is stale.
 */
#include "platform/engine/transform.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

using Matrix3 = float[3][3];

// Expects a unit quaternion; another length would mix scale into the matrix. A half turn about z,
// q = (0, 0, 1, 0), gives zz = 1 and so the diagonal -1, -1, 1.
void RotationMatrix(Quaternion q, Matrix3& m) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz);
    m[0][1] = 2 * (xy - wz);
    m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz);
    m[1][1] = 1 - 2 * (xx + zz);
    m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy);
    m[2][1] = 2 * (yz + wx);
    m[2][2] = 1 - 2 * (xx + yy);
}

Vector3 Multiply(const Matrix3& m, Vector3 v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

/// Solves m * x = v; the zero vector when m is singular (an axis scaled to zero).
Vector3 Solve(const Matrix3& m, Vector3 v) {
    // Cofactors of the first row: they give the determinant here and serve again below as the
    // first column of the inverse.
    const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    // The limit applies to the determinant, which is the product of the three scales: a uniform
    // scale of 1e-11 gives about 1e-33 and already counts as singular.
    if (std::fabs(det) < 1e-30f) {
        return Vector3::zero();
    }
    const float inv = 1.0f / det;
    const float i00 = c00 * inv;
    const float i01 = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    const float i02 = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    const float i10 = c01 * inv;
    const float i11 = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    const float i12 = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    const float i20 = c02 * inv;
    const float i21 = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    const float i22 = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return {i00 * v.x + i01 * v.y + i02 * v.z, i10 * v.x + i11 * v.y + i12 * v.z, i20 * v.x + i21 * v.y + i22 * v.z};
}

} // namespace

void Transform::Invalidate() {
    // The flag and the queue come before the early return, so a transform that is already stale
    // still reports this change.
    m_HasChanged = true;
    QueueChange();
    if (!m_WorldValid) {
        return; // everything below is already stale
    }
    m_WorldValid = false;
    for (Transform* child : m_Children) {
        child->Invalidate();
    }
}

// Const because it only fills the mutable cache. The recursion into the parent stops at the first
// ancestor that is still valid, so repeated reads cost one test.
void Transform::UpdateWorld() const {
    if (m_WorldValid) {
        return;
    }
    Matrix3 rotation;
    RotationMatrix(m_LocalRotation, rotation);
    Matrix3 local;
    // Scaling the columns, not the rows, applies the scale along the object's own axes before the
    // rotation.
    for (int r = 0; r < 3; ++r) {
        local[r][0] = rotation[r][0] * m_LocalScale.x;
        local[r][1] = rotation[r][1] * m_LocalScale.y;
        local[r][2] = rotation[r][2] * m_LocalScale.z;
    }
    if (m_Parent) {
        m_Parent->UpdateWorld();
        const auto& p = m_Parent->m_Linear;
        // The local position passes through the parent's rotation and scale: with an unrotated
        // parent at (10, 0, 0) scaled by 2, local (1, 0, 0) lands at (12, 0, 0).
        m_WorldPosition = m_Parent->m_WorldPosition + Multiply(p, m_LocalPosition);
        // Normalized at each level so that rounding errors do not build up down a deep chain.
        m_WorldRotation = Quaternion::Normalize(m_Parent->m_WorldRotation * m_LocalRotation);
        m_WorldScale = Vector3::Scale(m_Parent->m_WorldScale, m_LocalScale);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The full matrix product keeps the shear that a rotated child gets under a
                // non-uniformly scaled parent; m_WorldRotation and m_WorldScale cannot express it,
                // so points are converted with m_Linear.
                m_Linear[r][c] = p[r][0] * local[0][c] + p[r][1] * local[1][c] + p[r][2] * local[2][c];
            }
        }
    } else {
        m_WorldPosition = m_LocalPosition;
        m_WorldRotation = m_LocalRotation;
        m_WorldScale = m_LocalScale;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m_Linear[r][c] = local[r][c];
            }
        }
    }
    m_WorldValid = true;
}

void Transform::SetLocalPosition(Vector3 position) {
    m_LocalPosition = position;
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // RotationMatrix and the products in UpdateWorld count on unit length, so it is restored here,
    // where local rotations are set.
    m_LocalRotation = Quaternion::Normalize(rotation);
    Invalidate();
}

void Transform::SetLocalScale(Vector3 scale) {
    m_LocalScale = scale;
    Invalidate();
}

Vector3 Transform::position() const {
    UpdateWorld();
    return m_WorldPosition;
}

// Under a parent with an axis scaled to zero the inverse does not exist; Solve then returns zero
// and the object ends up at the parent's origin.
void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return m_WorldRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is parent * local, so the parent's inverse has to be multiplied from the
    // left.
    SetLocalRotation(m_Parent ? Quaternion::Inverse(m_Parent->rotation()) * rotation : rotation);
}

// The second setter finds the cache already stale, so the subtree is walked at most once.
void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return m_WorldScale;
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    UpdateWorld();
    return m_WorldPosition + Multiply(m_Linear, point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    UpdateWorld();
    return Solve(m_Linear, point - m_WorldPosition);
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    UpdateWorld();
    return Multiply(m_Linear, vector);
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    UpdateWorld();
    return Solve(m_Linear, vector);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // Self turns the translation by the rotation but does not scale it: an object scaled by 2
    // still moves one unit for (0, 0, 1).
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left to turn about the world's.
        SetLocalRotation(m_LocalRotation * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_LocalRotation * Quaternion::AngleAxis(angle, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    // The offset from the pivot is turned and added back: a half turn about y around the origin
    // takes (1, 0, 0) to (-1, 0, 0). The rotation below gets the same turn, so the object keeps
    // its face to the pivot.
    SetPosition(point + turn * (position() - point));
    SetRotation(turn * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // A target at the object's own position gives no direction, so the rotation is left as it is.
    if (direction.sqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_Parent) {
        return;
    }
    // A cycle would make the loops up the parent chain, such as root(), run forever, so it is
    // refused before anything is changed.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error("Cannot make \"" + gameObject().name() + "\" a child of itself or of its own descendant.");
        return;
    }
    // Read while the old parent is still linked; after the switch these getters would answer for
    // the new one.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    Engine& engine = gameObject().engine();
    // A transform is listed either among its parent's children or among the engine's roots, so it
    // leaves one list before it joins the other.
    if (m_Parent) {
        m_Parent->RemoveChild(this);
    } else {
        engine.SetRoot(gameObject(), false);
    }
    m_Parent = parent;
    if (m_Parent) {
        m_Parent->m_Children.push_back(this);
    } else {
        engine.SetRoot(gameObject(), true);
    }
    // The cached world pose belonged to the old parent.
    m_WorldValid = true;
    // Invalidate stops at a stale transform; with the flag set just before, the walk is sure to
    // reach the children, whose world poses change as well.
    Invalidate();

    if (worldPositionStays) {
        SetRotation(worldRotation);
        SetPosition(worldPosition);
        if (m_Parent) {
            const Vector3 parentScale = m_Parent->lossyScale();
            // World scale 6 under a parent scale of 2 gives a local 3. For a parent axis of 0 the
            // world value is taken over undivided, which avoids infinity.
            auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
            SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                           divide(worldScale.z, parentScale.z)});
        } else {
            SetLocalScale(worldScale);
        }
    }
    engine.RefreshHierarchyActive(gameObject());
}

// Only the parent's list is edited; the caller has to update the child's m_Parent.
void Transform::RemoveChild(Transform* child) {
    std::erase(m_Children, child);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_Parent) {
        t = t->m_Parent;
    }
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return m_Children[static_cast<size_t>(index)];
}

// Takes the first living match at each level and does not go back: if two children are named "a"
// and only the second has a "b", "a/b" gives null. An empty path gives null, and a trailing slash
// is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->m_Children) {
            if (child->alive() && child->gameObject().name() == part) {
                next = child;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// The walk starts at the transform itself, so it counts as its own child.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_Parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// A root is counted along the engine's list of roots, a child along its parent's list.
int Transform::GetSiblingIndex() const {
    if (!m_Parent) {
        int index = 0;
        for (const GameObject* root : gameObject().engine().roots()) {
            if (root == &gameObject()) {
                return index;
            }
            ++index;
        }
        return 0;
    }
    const auto& siblings = m_Parent->m_Children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_Parent) {
        return; // the order of roots is their creation order
    }
    auto& siblings = m_Parent->m_Children;
    // Taken out first, so the index refers to the list without this transform: in A, B, C, moving
    // A to 1 gives B, A, C. Clamping makes a too large index mean the end.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_Parent) {
        SetSiblingIndex(static_cast<int>(m_Parent->m_Children.size()));
    }
}

void Transform::DetachChildren() {
    // A copy, because each SetParent removes the child from m_Children, which would upset a loop
    // over the list itself.
    const auto children = m_Children;
    for (Transform* child : children) {
        child->SetParent(nullptr, true);
    }
}

} // namespace kindling
