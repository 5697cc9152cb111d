#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/engine/ref.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kindling {

class AudioSource;

/// Names one sound the engine started; 0 names none. The engine hands them out, so a backend maps them to its own
/// device voices.
using VoiceId = uint64_t;

/// How a voice sounds. The backend applies the listener's volume on top.
struct VoiceSettings {
    /// 0..1.
    float volume = 1.0f;
    /// -3..3; negative plays backwards, 0 holds the clip where it is.
    float pitch = 1.0f;
    /// A positional voice is heard from `position` relative to the listener; another one from `pan`.
    bool positional = false;
    Vector3 position;
    /// -1 left .. 1 right, for a voice that is not positional.
    float pan = 0.0f;
};

/// The listener: where sounds are heard from and how loud everything is.
struct ListenerSettings {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    /// 0..1.
    float volume = 1.0f;
};

/// A voice starting: the clip, whether it loops, how it sounds, and the source it plays on (none for the shared
/// non-positional voice and for sounds played at a point).
struct VoiceStart {
    VoiceId voice = 0;
    AudioClipPtr clip;
    bool loop = false;
    VoiceSettings settings;
    Ref<AudioSource> source;
    /// Real (unscaled) time at which it starts.
    double time = 0.0;
};

/// Where the engine's sounds go: a record in tests and the headless runner, a sound device in the client. The
/// engine decides when a voice ends (after the clip's length at its pitch, in real time) and says so with Stop
/// only when it is cut short; a backend frees a voice that ran out by itself.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts a clip from its beginning on a new voice.
    virtual void Play(const VoiceStart& start) = 0;
    /// Changes how a playing voice sounds (its source's volume, pitch or place changed).
    virtual void SetVoice(VoiceId voice, const VoiceSettings& settings) = 0;
    /// Silences a voice at once; one that has already ended is ignored.
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetListener(const ListenerSettings& listener) = 0;
};

/// One sound started, as the device would have been asked for it.
struct Playback {
    AudioClipPtr clip;
    /// The source that played it; none for the shared non-positional voice and for PlayClipAtPoint.
    Ref<AudioSource> source;
    Vector3 position;
    /// The source's volume times the one-shot scale; the listener volume is applied on top by the device.
    float volume = 1.0f;
    float pitch = 1.0f;
    /// Real (unscaled) time at which it started.
    double time = 0.0;
    bool positional = false;
    bool loop = false;
    VoiceId voice = 0;
};

/// The backend that hears nothing and keeps what it was asked, for tests and the headless runner to read.
class RecordedAudio : public AudioBackend {
public:
    static constexpr size_t kMaxRecorded = 4096;

    struct VoiceChange {
        VoiceId voice;
        VoiceSettings settings;
    };

    void Play(const VoiceStart& start) override;
    void SetVoice(VoiceId voice, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void SetListener(const ListenerSettings& listener) override { m_Listener = listener; }

    /// The most recent playbacks, oldest first (at most kMaxRecorded are kept).
    const std::vector<Playback>& playbacks() const { return m_Playbacks; }
    /// Every playback since start, also those no longer kept.
    size_t playbackCount() const { return m_PlaybackCount; }
    /// The most recent changes to playing voices and voices cut short, oldest first (at most kMaxRecorded each).
    const std::vector<VoiceChange>& changes() const { return m_Changes; }
    const std::vector<VoiceId>& stops() const { return m_Stops; }
    const ListenerSettings& listener() const { return m_Listener; }
    void Clear();

private:
    std::vector<Playback> m_Playbacks;
    size_t m_PlaybackCount = 0;
    std::vector<VoiceChange> m_Changes;
    std::vector<VoiceId> m_Stops;
    ListenerSettings m_Listener;
};

} // namespace kindling
