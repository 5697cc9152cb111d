#include "platform/audio/audio_mixer.h"

namespace kindling {

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const auto it = m_Parameters.find(parameter);
    if (it == m_Parameters.end()) {
        return false;
    }
    it->second = decibels;
    return true;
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
