#include "crafting/firelight.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/noise/perlin.h"

namespace kindling {

void Firelight::Awake() {
    m_Run.light = gameObject().GetComponent<Light>();
}

void Firelight::Toggle(bool toggle) {
    m_Run.targetState = toggle;
    StopCoroutine(m_Run.transition);
    m_Run.transition = StartCoroutine(C_Toggle(toggle));
}

Routine Firelight::C_Toggle(bool on) {
    m_Run.inTransition = true;
    const float end = Time::time() + m_ToggleDuration;
    // A duration not above 0 switches at once instead of dividing by it.
    const float duration = m_ToggleDuration > 0.0f ? m_ToggleDuration : 1e-6f;
    while (Time::time() < end) {
        if (Light* light = m_Run.light.get()) {
            const float step = Time::unscaledDeltaTime() / duration;
            light->SetIntensity(
                Mathf::MoveTowards(light->intensity(), on ? m_LightIntensity : 0.0f, step * m_LightIntensity));
            light->SetRange(Mathf::MoveTowards(light->range(), on ? m_LightRange : 0.0f, step * m_LightRange));
        }
        co_await NextFrame{};
    }
    // The flicker can leave the light brighter than m_LightIntensity, more than the fade takes off in its time:
    // the transition ends on its target, so a fire that went out is dark.
    if (Light* light = m_Run.light.get()) {
        light->SetIntensity(on ? m_LightIntensity : 0.0f);
        light->SetRange(on ? m_LightRange : 0.0f);
    }
    m_Run.inTransition = false;
}

void Firelight::Update() {
    Light* light = m_Run.light.get();
    if (!light || m_Run.inTransition || !m_Run.targetState) {
        return;
    }
    const float t = Time::time();
    light->SetIntensity(m_LightIntensity + Perlin::Noise(t, t + 3.0f) * m_IntensityNoise);
}

} // namespace kindling
