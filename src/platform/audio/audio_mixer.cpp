#include "platform/audio/audio_mixer.h"

#include <cmath>

namespace kindling {

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const auto it = m_Parameters.find(parameter);
    if (it == m_Parameters.end()) {
        return false;
    }
    it->second = HeldDecibels(decibels);
    return true;
}

float AudioMixer::HeldDecibels(float decibels) {
    // A slider at 0 gives 20·log10(0) = -inf; silence is the floor, never a value that cannot be mixed.
    return std::isnan(decibels) || decibels < kMinDecibels ? kMinDecibels : decibels;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    const auto it = m_Parameters.find(parameter);
    if (it == m_Parameters.end()) {
        return false;
    }
    decibels = it->second;
    return true;
}

} // namespace kindling
