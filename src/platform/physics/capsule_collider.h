#pragma once

#include "platform/physics/collider.h"

namespace kindling {

/// A capsule of total `height` (caps included) along a local axis (`direction` 0 = X, 1 = Y, 2 = Z).
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 center);
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    float height() const { return m_Height; }
    void SetHeight(float height);
    int direction() const { return m_Direction; }
    void SetDirection(int axis);

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, CapsuleCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) override;

private:
    Vector3 m_Center;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

} // namespace kindling
