/*
 * Keeps a light's numbers within range, again in Awake for fields set without the setters, and
 * enlists it with the render system while enabled.
 */
#include "platform/render/light.h"

#include "platform/engine/engine.h"
#include "platform/render/render_system.h"

#include <algorithm>

namespace kindling {

// The numbers must match LightType's order. The table is static, so the span stays valid after the
// return.
std::span<const EnumName> EnumNamesOf(LightType) {
    static constexpr EnumName names[] = {{"Spot", 0}, {"Directional", 1}, {"Point", 2}};
    return names;
}

void Light::SetIntensity(float intensity) {
    m_Intensity = std::max(intensity, 0.0f);
}

void Light::SetRange(float range) {
    m_Range = std::max(range, 0.0f);
}

void Light::SetSpotAngle(float degrees) {
    m_SpotAngle = std::clamp(degrees, 1.0f, 179.0f);
}

void Light::Awake() {
    SetIntensity(m_Intensity);
    SetRange(m_Range);
    SetSpotAngle(m_SpotAngle);
}

void Light::OnEnable() {
    gameObject().engine().System<RenderSystem>().Enlist(*this);
}

void Light::OnDisable() {
    gameObject().engine().System<RenderSystem>().Withdraw(*this);
}

} // namespace kindling
