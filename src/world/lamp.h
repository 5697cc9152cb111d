#pragma once

#include "platform/audio/audio_source.h"
#include "platform/data/enum_name.h"
#include "platform/engine/ref.h"
#include "platform/render/light.h"
#include "player/interactable_object.h"
#include "world/sound_player.h"

#include <span>

namespace kindling {

/// A light the player switches by using it, which also follows the time of day in the modes that say so: lit at
/// night, dark by day. The scene has no time-of-day cycle yet, so the day lasts: a lamp that follows it starts
/// dark, and a lamp in any mode starts as the time of day says.
///
/// Lifecycle: Start applies the time of day once; OnInteract (the interaction ray) switches the light.
class Lamp : public InteractableObject {
public:
    enum class Mode : int { TimeOfDay_Dependent = 0, Manual = 5, Both = 10 };

    Mode m_Mode = Mode::TimeOfDay_Dependent;
    /// The light it switches.
    Ref<Light> m_Light;
    /// Where the switching sound plays.
    Ref<AudioSource> m_AudioSource;
    SoundPlayer m_ToggleAudio;

    /// The light exists and is on.
    bool State() const;

    void Start() override;
    void OnInteract() override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Mode", &Lamp::m_Mode)
            .Field("m_Light", &Lamp::m_Light)
            .Field("m_AudioSource", &Lamp::m_AudioSource)
            .Field("m_ToggleAudio", &Lamp::m_ToggleAudio);
    }

private:
    /// Lit exactly at night.
    void ApplyTimeOfDay(bool night);
    void Switch(bool on);
};

std::span<const EnumName> EnumNamesOf(Lamp::Mode);

} // namespace kindling
