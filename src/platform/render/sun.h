#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kindling {

class Light;
class Sky;

/// Moves its object's directional light with the time of day of the scene's Sky: the sun rises in the east (+X,
/// turned by `m_Azimuth` round Y) at the sky's sunrise hour, stands `m_NoonElevation` degrees high towards -Z
/// halfway to sunset and sets in the west; through the night a faint moon stands opposite the sun. Following also
/// sets the render settings' sky colour and ambient light for the hour, blending day, dusk and night colours. Only a
/// picture needs any of it, so a drawing backend has the sun follow before each frame it draws
/// (RenderSystem::PrepareFrame) and a headless frame spends nothing on it. Without a Sky in the scene it leaves
/// everything as it is.
class Sun : public Component {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, Sun>& fields);

    /// The unit direction from the ground towards the sun at an hour (below the horizon at night).
    Vector3 SunDirectionAt(float hour) const;
    /// The sun's height over the horizon in degrees at an hour (below 0 at night).
    float ElevationAt(float hour) const;
    /// 0 at night, 1 in full day, in between round sunrise and sunset.
    float DaylightAt(float hour) const;

    /// Turns the light and sets the render settings for the sky's hour now.
    void Follow();

    void OnEnable() override;
    void OnDisable() override;

private:
    Sky* FindSky();

    Ref<Sky> m_Sky;
    /// Turns the sun's arc round Y, in degrees.
    float m_Azimuth = -30.0f;
    float m_NoonElevation = 55.0f;
    float m_DayIntensity = 0.85f;
    float m_NightIntensity = 0.08f;
    Color m_DayLightColor{1.0f, 0.96f, 0.88f, 1.0f};
    Color m_NightLightColor{0.55f, 0.62f, 0.85f, 1.0f};
    Color m_DaySkyColor{0.52f, 0.72f, 0.92f, 1.0f};
    Color m_DuskSkyColor{0.92f, 0.58f, 0.38f, 1.0f};
    Color m_NightSkyColor{0.03f, 0.04f, 0.09f, 1.0f};
    Color m_DayAmbient{0.3f, 0.32f, 0.36f, 1.0f};
    Color m_NightAmbient{0.06f, 0.07f, 0.11f, 1.0f};
};

} // namespace kindling
