/*
 * Keeps a list of playing voices that SDL's callback mixes into interleaved stereo floats. Load
 * decodes a clip to shared mono samples, and Gains folds volume, place and master level into a
 * left and a right factor stored in the voice, so Mix only interpolates and multiplies. Both
 * threads use the voice list, so code outside the callback changes it between SDL_LockAudioDevice
 * and SDL_UnlockAudioDevice. The listener and the master gain stay on the calling side; Regain
 * carries a change of either to the voices already playing.
 */
#include "client/sdl_audio.h"

#include "platform/engine/log.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

// At the outer limit the 1/distance fade has already reached 1/500 = 0.002, so the cut to zero is
// a small step.
constexpr float kFullWithin = 1.0f;
constexpr float kSilentBeyond = 500.0f;

} // namespace

// Either failure returns with m_Device still 0, the value the other methods test before touching
// the device.
SdlAudio::SdlAudio(DataFolder folder) : m_Folder(std::move(folder)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("client: no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts the rest, so Mix can rely on two
    // float channels.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_Device == 0) {
        Log::Warning(std::string("client: no sound device: ") + SDL_GetError());
        return;
    }
    // Load resamples to this rate, so it has to be known before the first clip is loaded.
    m_Rate = have.freq;
    SDL_PauseAudioDevice(m_Device, 0);
}

SdlAudio::~SdlAudio() {
    if (m_Device != 0) {
        // Closing the device ends the callback before the voices it reads are destroyed.
        SDL_CloseAudioDevice(m_Device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Samples SdlAudio::Load(const AudioClip& clip) {
    // Clips that failed to load are found here too, as empty sample lists, so the file is not
    // tried again.
    const auto found = m_Clips.find(clip.name());
    if (found != m_Clips.end()) {
        return found->second;
    }
    auto samples = std::make_shared<std::vector<float>>();
    const std::string relative = "sounds/" + clip.name() + ".wav";
    const auto path = m_Folder.Resolve(relative);
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!path || !SDL_LoadWAV(path->string().c_str(), &spec, &data, &bytes)) {
        Log::Warning("client: the clip \"" + clip.name() + "\" has no sound file " + DataFolder::DisplayName(relative) +
                     " and plays silently");
    } else {
        // One mono float channel at the device's rate, however the file was written.
        SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, m_Rate);
        // The flush pushes out the tail the resampler holds back; without it the end of the sound
        // would be missing.
        if (stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0) {
            samples->resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
            const int got =
                SDL_AudioStreamGet(stream, samples->data(), static_cast<int>(samples->size() * sizeof(float)));
            // SDL_AudioStreamGet returns bytes, or -1 on an error, which becomes an empty list
            // here.
            samples->resize(static_cast<size_t>(std::max(got, 0)) / sizeof(float));
        } else {
            Log::Warning("client: the sound file " + DataFolder::DisplayName(relative) +
                         " cannot be converted: " + SDL_GetError());
        }
        if (stream) {
            SDL_FreeAudioStream(stream);
        }
        SDL_FreeWAV(data);
    }
    Samples shared = std::move(samples);
    m_Clips.emplace(clip.name(), shared);
    return shared;
}

// A voice of volume 0.5 lying 4 units straight to the right, with the other gains at 1, gets 0.5 /
// 4 = 0.125 and a pan of 1, so left is about 0 and right about 0.177.
void SdlAudio::Gains(const VoiceSettings& settings, const ListenerSettings& listener, float master, float& left,
                     float& right) {
    float pan = std::clamp(settings.pan, -1.0f, 1.0f);
    float gain = std::max(settings.volume, 0.0f) * std::clamp(listener.volume, 0.0f, 1.0f) * master;
    if (settings.positional) {
        // The inverse rotation brings the offset into the listener's own axes, where x points to
        // its right.
        const Vector3 local = Quaternion::Inverse(listener.rotation) * (settings.position - listener.position);
        const float distance = local.magnitude();
        gain *= distance > kSilentBeyond ? 0.0f : kFullWithin / std::max(distance, kFullWithin);
        pan = distance > 1e-4f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
    }
    // Equal power: as loud in the middle as at either side.
    const float angle = (pan + 1.0f) * 0.25f * 3.14159265f;
    // The factor √2 makes a centred voice come out at exactly its gain on both sides, since cos
    // 45° is 0.7071; a voice fully to one side gets 1.414 times its gain there.
    left = gain * std::cos(angle) * 1.41421356f;
    right = gain * std::sin(angle) * 1.41421356f;
}

// The clamp keeps the factor between 0.0001 and 10; -20 decibels gives 0.1.
void SdlAudio::SetMasterDecibels(float decibels) {
    const float master = std::pow(10.0f, std::clamp(decibels, -80.0f, 20.0f) / 20.0f);
    if (master != m_Master) {
        m_Master = master;
        Regain();
    }
}

void SdlAudio::Regain() {
    if (m_Device == 0) {
        return;
    }
    SDL_LockAudioDevice(m_Device);
    for (Voice& voice : m_Voices) {
        Gains(voice.settings, m_Listener, m_Master, voice.left, voice.right);
    }
    SDL_UnlockAudioDevice(m_Device);
}

void SdlAudio::Play(const VoiceStart& start) {
    if (m_Device == 0 || !start.clip) {
        return;
    }
    Voice voice;
    voice.id = start.voice;
    // Loading happens before the lock, so that reading and converting a file does not hold up the
    // audio thread.
    voice.samples = Load(*start.clip);
    voice.loop = start.loop;
    voice.settings = start.settings;
    // Samples are already at the device's rate, so pitch is the number of samples to advance per
    // output frame: 2 plays twice as fast, a negative value backwards.
    voice.step = start.settings.pitch;
    // Backwards play starts at the end.
    voice.position =
        voice.step < 0.0f && !voice.samples->empty() ? static_cast<double>(voice.samples->size() - 1) : 0.0;
    Gains(voice.settings, m_Listener, m_Master, voice.left, voice.right);
    SDL_LockAudioDevice(m_Device);
    m_Voices.push_back(std::move(voice));
    SDL_UnlockAudioDevice(m_Device);
}

// The position is kept, so a sound goes on from where it is; an id whose voice has already ended
// matches nothing.
void SdlAudio::SetVoice(VoiceId id, const VoiceSettings& settings) {
    if (m_Device == 0) {
        return;
    }
    SDL_LockAudioDevice(m_Device);
    for (Voice& voice : m_Voices) {
        if (voice.id == id) {
            voice.settings = settings;
            voice.step = settings.pitch;
            Gains(settings, m_Listener, m_Master, voice.left, voice.right);
        }
    }
    SDL_UnlockAudioDevice(m_Device);
}

void SdlAudio::Stop(VoiceId id) {
    if (m_Device == 0) {
        return;
    }
    SDL_LockAudioDevice(m_Device);
    std::erase_if(m_Voices, [id](const Voice& voice) { return voice.id == id; });
    SDL_UnlockAudioDevice(m_Device);
}

void SdlAudio::SetListener(const ListenerSettings& listener) {
    m_Listener = listener;
    Regain();
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    // The length is in bytes and a stereo float frame takes 8, so 4096 bytes make 512 frames.
    static_cast<SdlAudio*>(self)->Mix(reinterpret_cast<float*>(stream), length / static_cast<int>(2 * sizeof(float)));
}

void SdlAudio::Mix(float* out, int frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& voice : m_Voices) {
        const std::vector<float>& s = *voice.samples;
        const auto count = static_cast<double>(s.size());
        if (s.empty()) {
            continue;
        }
        for (int f = 0; f < frames; ++f) {
            if (voice.position < 0.0 || voice.position >= count) {
                if (!voice.loop) {
                    break;
                }
                // The inner fmod keeps the sign, so count is added: with 100 samples, -1 becomes
                // 99. The outer one brings 100 back to 0.
                voice.position = std::fmod(std::fmod(voice.position, count) + count, count);
            }
            const auto i = static_cast<size_t>(voice.position);
            const auto t = static_cast<float>(voice.position - static_cast<double>(i));
            // The last sample is blended with itself, which keeps the index inside the list.
            const float sample = s[i] + (s[std::min(i + 1, s.size() - 1)] - s[i]) * t;
            out[f * 2] += sample * voice.left;
            out[f * 2 + 1] += sample * voice.right;
            voice.position += voice.step;
        }
    }
    // Voices that ran out are freed here, on the thread that saw them end.
    std::erase_if(m_Voices, [](const Voice& voice) {
        // A looping voice stays in the list even without samples, until Stop removes it.
        return !voice.loop && (voice.samples->empty() || voice.position < 0.0 ||
                               voice.position >= static_cast<double>(voice.samples->size()));
    });
    // Voices add up and can exceed full scale, so the sum is limited once, after the last voice.
    for (int i = 0; i < frames * 2; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

} // namespace kindling
