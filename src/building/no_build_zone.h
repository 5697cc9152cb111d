#pragma once

#include "events/mono_singleton.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

#include <vector>

namespace kindling {

/// A sphere of Radius metres round its object inside which nothing may be built.
class NoBuildZone : public Component {
public:
    float Radius = 10.0f;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("Radius", &NoBuildZone::Radius);
    }
};

/// Answers whether a point lies in any no-build zone of the scene; the boundary counts as inside.
///
/// Lifecycle: Start collects every zone of the scene, once.
class NoBuildZoneManager : public MonoSingleton<NoBuildZoneManager> {
public:
    std::vector<Ref<NoBuildZone>> allNBZ;

    void Start() override;
    bool IsInsideAnNBZ(Vector3 position) const;
    /// The scene's manager answers; without one nothing is a no-build zone.
    static bool IsInside(Vector3 position);

    template <typename Fields>
    static void DescribeFields(Fields&) {}
};

} // namespace kindling
