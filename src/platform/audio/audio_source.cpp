/*
 * Tracks one object's clip voice and the one-shots layered on it, as voice ids plus end times on
 * the audio system's clock. Play and PlayOneShot start voices there, the setters clamp their value
 * and pass it on through Refresh, and Stop cuts the voices short. Both end times start at -1 and
 * return to it on Stop, so an idle source answers isPlaying without reading the clock.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"

#include <cmath>
#include <limits>

namespace kindling {

void AudioSource::SetVolume(float volume) {
    m_Volume = std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f;
    Refresh();
}

void AudioSource::SetPitch(float pitch) {
    // A NaN or infinite pitch falls back to 1 rather than 0, because a clip at pitch 0 never ends;
    // -5 becomes -3.
    m_Pitch = std::isfinite(pitch) ? std::fmin(std::fmax(pitch, -3.0f), 3.0f) : 1.0f;
    Refresh();
}

void AudioSource::SetSpatialBlend(float blend) {
    m_SpatialBlend = std::isfinite(blend) ? std::fmin(std::fmax(blend, 0.0f), 1.0f) : 0.0f;
    Refresh();
}

VoiceSettings AudioSource::Settings(float volume) const {
    VoiceSettings settings;
    settings.volume = volume;
    settings.pitch = m_Pitch;
    settings.positional = positional();
    settings.position = transform().position();
    return settings;
}

void AudioSource::Refresh() {
    if (!isPlaying()) {
        return;
    }
    AudioSystem& system = audio();
    system.SetVoice(m_ClipVoice, Settings(m_Volume));
    // Each one-shot keeps its own scale, so a volume change to 0.5 turns a shot of scale 0.4 into
    // 0.2. Voices that have already ended are ignored by the system.
    for (const OneShot& shot : m_OneShots) {
        system.SetVoice(shot.voice, Settings(m_Volume * shot.scale));
    }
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

void AudioSource::Play() {
    if (!m_Clip || !CanPlay("AudioSource.Play")) {
        return;
    }
    AudioSystem& system = audio();
    system.StopVoice(m_ClipVoice);
    const double now = system.now();
    m_ClipStart = now;
    m_ClipUntil = m_Loop ? std::numeric_limits<double>::infinity() : now + PlayDuration(*m_Clip, m_Pitch);
    m_ClipVoice = system.StartVoice(m_Clip, m_Loop, Settings(m_Volume), this);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    if (!clip || !CanPlay("AudioSource.PlayOneShot")) {
        return;
    }
    AudioSystem& system = audio();
    m_OneShotsUntil = std::fmax(m_OneShotsUntil, system.now() + PlayDuration(*clip, m_Pitch));
    // Voices that ended are dropped before the new one is added, which keeps the list from growing
    // with each shot.
    std::erase_if(m_OneShots, [&system](const OneShot& shot) { return !system.IsPlaying(shot.voice); });
    m_OneShots.push_back({system.StartVoice(clip, false, Settings(m_Volume * volumeScale), this), volumeScale});
}

void AudioSource::Stop() {
    if (isPlaying()) {
        AudioSystem& system = audio();
        system.StopVoice(m_ClipVoice);
        for (const OneShot& shot : m_OneShots) {
            system.StopVoice(shot.voice);
        }
    }
    // The reset also runs when nothing plays any more, clearing ids and end times left by sounds
    // that ran out by themselves.
    m_OneShots.clear();
    m_ClipVoice = 0;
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
    // A 2.5 s loop at pitch 2, read 3 s after its start, has covered 6 s and gives fmod(6, 2.5) =
    // 1. The length check keeps fmod from dividing by zero, which would give NaN.
    return static_cast<float>(m_Loop && length > 0.0 ? std::fmod(elapsed, length) : elapsed);
}

void AudioSource::Awake() {
    // Passing each field through its own setter clamps it in place.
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
