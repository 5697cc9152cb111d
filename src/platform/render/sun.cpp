#include "platform/render/sun.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"
#include "platform/sky/sky.h"

#include <algorithm>
#include <cmath>

namespace kindling {

Sky* Sun::FindSky() {
    if (!m_Sky) {
        m_Sky = gameObject().engine().FindObjectOfType<Sky>();
    }
    return m_Sky.get();
}

Vector3 Sun::SunDirectionAt(float hour) const {
    const Sky* sky = m_Sky.get();
    const auto rise = static_cast<float>(sky ? sky->sunriseHour() : 6);
    const auto set = static_cast<float>(sky ? sky->sunsetHour() : 18);
    // Day and night each take their own share of the 24 hours, so both half-turns fit whatever the hours.
    float day = std::fmod(set - rise + 24.0f, 24.0f);
    if (day <= 0.0f) {
        day = 12.0f;
    }
    const float sinceRise = std::fmod(std::fmod(hour - rise, 24.0f) + 24.0f, 24.0f);
    const float turn =
        sinceRise < day ? sinceRise / day * Mathf::PI : Mathf::PI + (sinceRise - day) / (24.0f - day) * Mathf::PI;
    const float tilt = m_NoonElevation * Mathf::Deg2Rad;
    const Vector3 arc(std::cos(turn), std::sin(turn) * std::sin(tilt), -std::sin(turn) * std::cos(tilt));
    return Quaternion::Euler(0.0f, m_Azimuth, 0.0f) * arc;
}

float Sun::ElevationAt(float hour) const {
    return std::asin(std::clamp(SunDirectionAt(hour).y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Sun::DaylightAt(float hour) const {
    // Full light once the sun is 10 degrees up; dark once it is 6 below.
    return std::clamp((ElevationAt(hour) + 6.0f) / 16.0f, 0.0f, 1.0f);
}

void Sun::OnEnable() {
    gameObject().engine().System<RenderSystem>().Enlist(*this);
}

void Sun::OnDisable() {
    gameObject().engine().System<RenderSystem>().Withdraw(*this);
}

void Sun::Follow() {
    const Sky* sky = FindSky();
    if (!sky) {
        return;
    }
    const float hour = sky->hourOfDay();
    const Vector3 toSun = SunDirectionAt(hour);
    const float elevation = ElevationAt(hour);
    const float daylight = DaylightAt(hour);
    // By day the light falls from the sun; by night from the moon, opposite it.
    transform().SetRotation(Quaternion::LookRotation(toSun.y >= 0.0f ? -toSun : toSun));

    if (Light* light = GetComponent<Light>()) {
        light->SetIntensity(m_NightIntensity + (m_DayIntensity - m_NightIntensity) * daylight);
        light->SetColor(Color::Lerp(m_NightLightColor, m_DayLightColor, daylight));
    }
    RenderSettings& settings = gameObject().engine().System<RenderSystem>().settings();
    // Dusk colours the sky most while the sun is near the horizon.
    const float dusk = std::clamp(1.0f - std::fabs(elevation) / 12.0f, 0.0f, 1.0f) * 0.7f;
    settings.skyColor = Color::Lerp(Color::Lerp(m_NightSkyColor, m_DaySkyColor, daylight), m_DuskSkyColor, dusk);
    settings.ambientLight = Color::Lerp(m_NightAmbient, m_DayAmbient, daylight);
}

} // namespace kindling
