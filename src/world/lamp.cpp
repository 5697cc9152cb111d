/*
 * Routes both the time of day and the player's use through Switch, which sets the light and plays
 * the sound.
 */
#include "world/lamp.h"

#include "platform/engine/log.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(Lamp::Mode) {
    // Static storage keeps the returned span valid after the call.
    static constexpr EnumName kNames[] = {{"TimeOfDay_Dependent", 0}, {"Manual", 5}, {"Both", 10}};
    return kNames;
}

bool Lamp::State() const {
    const Light* light = m_Light.get();
    return light && light->enabled();
}

void Lamp::Start() {
    // Without a time-of-day cycle in the scene it is always day.
    ApplyTimeOfDay(false);
}

void Lamp::ApplyTimeOfDay(bool night) {
    Switch(night);
}

void Lamp::OnInteract() {
    // Without a light, State is false, so this asks for on and Switch logs the error.
    Switch(!State());
}

void Lamp::Switch(bool on) {
    Light* light = m_Light.get();
    if (!light) {
        Log::Error("No Light component assigned to this Lamp!");
        // Leaves before the sound, so a lamp without a light stays silent.
        return;
    }
    light->SetEnabled(on);
    m_ToggleAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.0f);
}

} // namespace kindling
