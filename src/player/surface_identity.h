#pragma once

#include "platform/engine/component.h"
#include "player/surface_type.h"

namespace kindling {

/// Says what a collider's object is made of, for the sounds and effects of what touches it.
class SurfaceIdentity : public Component {
public:
    SurfaceType m_SurfaceType = SurfaceType::Default;

    SurfaceType surfaceType() const { return m_SurfaceType; }

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_SurfaceType", &SurfaceIdentity::m_SurfaceType);
    }
};

} // namespace kindling
