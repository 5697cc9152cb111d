#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/render/light.h"

namespace kindling {

/// The light of a fire: fades on or off over m_ToggleDuration and, while lit and steady, flickers with noise.
///
/// Lifecycle: Awake takes the light on its object; Toggle starts a fade; Update flickers.
class Firelight : public Component {
public:
    float m_ToggleDuration = 0.5f;
    float m_LightIntensity = 1.0f;
    float m_LightRange = 2.0f;
    float m_IntensityNoise = 1.0f;

    bool IsInTransition() const { return m_Run.inTransition; }
    bool TargetState() const { return m_Run.targetState; }

    void Awake() override;
    void Update() override;
    void Toggle(bool toggle);

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_ToggleDuration", &Firelight::m_ToggleDuration)
            .Field("m_LightIntensity", &Firelight::m_LightIntensity)
            .Field("m_LightRange", &Firelight::m_LightRange)
            .Field("m_IntensityNoise", &Firelight::m_IntensityNoise);
    }

private:
    Routine C_Toggle(bool on);

    struct RunState {
        Ref<Light> light;
        bool inTransition = false;
        bool targetState = false;
        Coroutine transition;
    } m_Run;
};

} // namespace kindling
