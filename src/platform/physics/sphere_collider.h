#pragma once

#include "platform/physics/collider.h"

namespace kindling {

/// A sphere around `center`; its radius grows with the largest axis of the world scale.
class SphereCollider : public Collider {
public:
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 center);
    float radius() const { return m_Radius; }
    void SetRadius(float radius);

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, SphereCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) override;

private:
    Vector3 m_Center;
    float m_Radius = 0.5f;
};

} // namespace kindling
