#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"

#include <cmath>
#include <limits>

namespace kindling {

void AudioSource::SetVolume(float volume) {
    m_Volume = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f;
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = std::isfinite(pitch) ? std::fmin(std::fmax(pitch, -3.0f), 3.0f) : 1.0f;
}

void AudioSource::SetSpatialBlend(float blend) {
    m_SpatialBlend = std::isfinite(blend) ? std::fmin(std::fmax(blend, 0.0f), 1.0f) : 0.0f;
}

AudioSystem& AudioSource::audio() const {
    return gameObject().engine().System<AudioSystem>();
}

bool AudioSource::CanPlay(const char* what) const {
    if (!alive() || !isActiveAndEnabled()) {
        Log::Warning(std::string(what) + ": can not play a disabled audio source on \"" + name() + "\".");
        return false;
    }
    return true;
}

void AudioSource::Record(const AudioClipPtr& clip, float volume, bool loop) {
    audio().Record(
        {clip, Ref<AudioSource>(this), transform().position(), volume, m_Pitch, audio().now(), positional(), loop});
}

void AudioSource::Play() {
    if (!m_Clip || !CanPlay("AudioSource.Play")) {
        return;
    }
    const double now = audio().now();
    m_ClipStart = now;
    m_ClipUntil = m_Loop ? std::numeric_limits<double>::infinity() : now + PlayDuration(*m_Clip, m_Pitch);
    Record(m_Clip, m_Volume, m_Loop);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || !CanPlay("AudioSource.PlayOneShot")) {
        return;
    }
    m_OneShotsUntil = std::fmax(m_OneShotsUntil, audio().now() + PlayDuration(*clip, m_Pitch));
    Record(clip, m_Volume * volumeScale, false);
}

void AudioSource::Stop() {
    m_ClipUntil = -1.0;
    m_OneShotsUntil = -1.0;
}

bool AudioSource::isPlaying() const {
    if (m_ClipUntil < 0.0 && m_OneShotsUntil < 0.0) {
        return false;
    }
    const double now = audio().now();
    return now < m_ClipUntil || now < m_OneShotsUntil;
}

float AudioSource::time() const {
    const double now = audio().now();
    if (!m_Clip || now >= m_ClipUntil) {
        return 0.0f;
    }
    const double elapsed = (now - m_ClipStart) * std::fabs(static_cast<double>(m_Pitch));
    const double length = m_Clip->length();
    return static_cast<float>(m_Loop && length > 0.0 ? std::fmod(elapsed, length) : elapsed);
}

void AudioSource::Awake() {
    SetVolume(m_Volume);
    SetPitch(m_Pitch);
    SetSpatialBlend(m_SpatialBlend);
}

void AudioSource::OnEnable() {
    if (m_PlayOnAwake && m_Clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace kindling
