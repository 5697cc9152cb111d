#pragma once

#include "platform/physics/collider.h"

namespace kindling {

/// A box of `size` around `center`, both in the object's local space.
class BoxCollider : public Collider {
public:
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 center);
    Vector3 size() const { return m_Size; }
    void SetSize(Vector3 size);

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, BoxCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) override;

private:
    Vector3 m_Center;
    Vector3 m_Size = Vector3::one();
};

} // namespace kindling
