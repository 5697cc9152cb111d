#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/data/data_folder.h"

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kindling {

/// The engine's sounds on SDL's audio output. A clip's sound is the WAV file data/sounds/<clip name>.wav
/// (SDL reads it), converted once to the device's rate; a clip without a file plays silently, with a warning the
/// first time. Positional voices are panned by where they lie left or right of the listener and fade with
/// distance (full within 1 m, then as 1/distance, silent beyond 500 m); every voice is scaled by its volume, the
/// listener's volume and the master gain (the mixer's "SFXVol" in decibels). Voices are mixed on SDL's audio
/// thread; every call here is on the main thread and hands its change over under the device's lock.
class SdlAudio : public AudioBackend {
public:
    explicit SdlAudio(DataFolder folder);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Whether a device is open (without one every call is a no-op).
    bool open() const { return m_Device != 0; }
    /// Scales every voice, from decibels.
    void SetMasterDecibels(float decibels);

    void Play(const VoiceStart& start) override;
    void SetVoice(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetListener(const ListenerSettings& listener) override;

    /// The left and right gains of a voice as heard by a listener, with the master gain.
    static void Gains(const VoiceSettings& settings, const ListenerSettings& listener, float master, float& left,
                      float& right);

private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Voice {
        VoiceId id = 0;
        Samples samples;
        double position = 0.0;
        float step = 1.0f;
        bool loop = false;
        VoiceSettings settings;
        float left = 0.0f, right = 0.0f;
    };

    Samples Load(const AudioClip& clip);
    void Regain();
    static void Callback(void* self, Uint8* stream, int length);
    void Mix(float* out, int frames);

    DataFolder m_Folder;
    SDL_AudioDeviceID m_Device = 0;
    int m_Rate = 48000;
    std::map<std::string, Samples> m_Clips;
    std::vector<Voice> m_Voices;
    ListenerSettings m_Listener;
    float m_Master = 1.0f;
};

} // namespace kindling
