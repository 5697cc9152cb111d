#pragma once

#include "platform/engine/component.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <cstdint>
#include <vector>

namespace kindling {

enum class Space { World, Self };

/// Position, rotation and scale of a game object relative to its parent, and the hierarchy itself.
/// World values are computed from the parent chain and cached until something above changes.
class Transform final : public Component {
public:
    Transform() = default;

    // ---- local pose ----
    Vector3 localPosition() const { return m_LocalPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return m_LocalRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 localScale() const { return m_LocalScale; }
    void SetLocalScale(Vector3 scale);
    Vector3 localEulerAngles() const { return m_LocalRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 euler) { SetLocalRotation(Quaternion::Euler(euler)); }

    // ---- world pose ----
    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 euler) { SetRotation(Quaternion::Euler(euler)); }
    /// World scale as the product of the scales up the chain (exact without rotated non-uniform scale).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    /// Turns the object so that its forward points along `direction`.
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

    // ---- conversions ----
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const { return Quaternion::Inverse(rotation()) * direction; }
    /// Like TransformPoint without the translation: rotation and scale.
    Vector3 TransformVector(Vector3 vector) const;
    Vector3 InverseTransformVector(Vector3 vector) const;

    // ---- motion ----
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    // ---- hierarchy ----
    Transform* parent() const { return m_Parent; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(m_Children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_Children; }
    /// The first direct child with the name; a path "a/b" goes down level by level.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    /// Set whenever the world pose changes; only cleared by a caller, so whoever reads it clears it after use.
    bool hasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed) { m_HasChanged = changed; }

    /// Lets one engine system (physics) learn of world-pose and layer changes without polling: while a queue is
    /// attached, the first change after each drain appends this transform to it. `slot` is the owner's own index
    /// for the transform, handed back by changeSlot(). The owner clears `queued` as it drains and detaches the
    /// queue (removing any entry) before the transform can go away.
    void AttachChangeQueue(std::vector<Transform*>* queue, uint32_t slot = 0) {
        m_ChangeQueue = queue;
        m_ChangeSlot = slot;
    }
    std::vector<Transform*>* changeQueue() const { return m_ChangeQueue; }
    uint32_t changeSlot() const { return m_ChangeSlot; }
    bool inChangeQueue() const { return m_InChangeQueue; }
    void SetInChangeQueue(bool queued) { m_InChangeQueue = queued; }
    /// Appends the transform to its change queue, if it has one and is not in it yet.
    void QueueChange() {
        if (m_ChangeQueue && !m_InChangeQueue) {
            m_InChangeQueue = true;
            m_ChangeQueue->push_back(this);
        }
    }

private:
    friend class Engine;
    friend class GameObject;

    void Invalidate();
    void UpdateWorld() const;
    void RemoveChild(Transform* child);

    Vector3 m_LocalPosition;
    Quaternion m_LocalRotation;
    Vector3 m_LocalScale = Vector3::one();
    Transform* m_Parent = nullptr;
    std::vector<Transform*> m_Children;
    bool m_HasChanged = true;
    bool m_InChangeQueue = false;
    uint32_t m_ChangeSlot = 0;
    std::vector<Transform*>* m_ChangeQueue = nullptr;

    mutable bool m_WorldValid = false;
    mutable Vector3 m_WorldPosition;
    mutable Quaternion m_WorldRotation;
    mutable Vector3 m_WorldScale = Vector3::one();
    // World linear part (rotation times scale) as rows, for points under non-uniform scale.
    mutable float m_Linear[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

} // namespace kindling
