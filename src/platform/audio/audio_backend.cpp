#include "platform/audio/audio_backend.h"

namespace kindling {

namespace {

/// Keeps a record bounded: the older half goes at once, so a long run does not shift it on every entry.
template <typename T>
void Append(std::vector<T>& record, T entry) {
    if (record.size() >= RecordedAudio::kMaxRecorded) {
        record.erase(record.begin(), record.begin() + static_cast<long>(RecordedAudio::kMaxRecorded / 2));
    }
    record.push_back(std::move(entry));
}

} // namespace

void RecordedAudio::Play(const VoiceStart& start) {
    const VoiceSettings& s = start.settings;
    Append(m_Playbacks, Playback{start.clip, start.source, s.position, s.volume, s.pitch, start.time, s.positional,
                                 start.loop, start.voice});
    ++m_PlaybackCount;
}

void RecordedAudio::SetVoice(VoiceId voice, const VoiceSettings& settings) {
    Append(m_Changes, VoiceChange{voice, settings});
}

void RecordedAudio::Stop(VoiceId voice) {
    Append(m_Stops, voice);
}

void RecordedAudio::Clear() {
    m_Playbacks.clear();
    m_Changes.clear();
    m_Stops.clear();
}

} // namespace kindling
