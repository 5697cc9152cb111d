#pragma once

// Conversions between the engine's maths and Bullet's; internal to the physics folder.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <btBulletDynamicsCommon.h>

namespace kindling {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

} // namespace kindling
