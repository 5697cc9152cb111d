#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

class AudioSource;
class DataErrors;
class DataFolder;
class Engine;

/// The engine's audio: the clip library, the mixers, the listener, the shared non-positional voice and the voices
/// of the sources, played through a backend (the recorded one unless another is set; the client sets a sound
/// device). Sounds run in real time, so they play on while the game is paused.
class AudioSystem : public EngineSystem {
public:
    static constexpr size_t kMaxRecorded = RecordedAudio::kMaxRecorded;
    static constexpr const char* kMasterMixer = "Master";

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // ---- the backend ----
    /// Replaces where sounds go; voices already playing are left to the old one, which is dropped.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *m_Backend; }
    /// The recorded backend when it is the one in use, otherwise nullptr.
    RecordedAudio* recorded() const { return m_Recorded; }

    // ---- clips ----
    static constexpr const char* kFolder = "audio";

    /// Reads {"clips": [{"name", "length"}], "mixers": [{"name", "parameters": {name: decibels}}]}. Bad entries
    /// are logged with the file and place (and added to `errors` when given) and skipped; false when there was any.
    bool Load(const nlohmann::json& document, std::string_view file, DataErrors* errors = nullptr);
    /// Reads every table of data/audio/, in file-name order, at start-up; each clip also enters the asset
    /// catalogue as an "AudioClip" with its length.
    void LoadTables(const DataFolder& folder, DataErrors& errors);
    /// Adds (or replaces) a clip.
    AudioClipPtr AddClip(std::string name, float length);
    /// The clip of the name, or none.
    AudioClipPtr FindClip(std::string_view name) const;
    size_t clipCount() const { return m_Clips.size(); }

    // ---- mixers ----
    /// The mixer of the name, or nullptr. "Master" always exists with "SFXVol" and "MusicVol" exposed at 0 dB.
    AudioMixer* FindMixer(std::string_view name);
    AudioMixer& masterMixer() { return *FindMixer(kMasterMixer); }
    /// The mixer of the name, made empty on first use.
    AudioMixer& AddMixer(std::string name);

    // ---- listener ----
    /// The global volume of everything heard, 0..1.
    float listenerVolume() const { return m_Listener.volume; }
    void SetListenerVolume(float volume);
    /// Where sounds are heard from (the camera that listens sets it).
    void SetListenerPose(Vector3 position, Quaternion rotation);
    const ListenerSettings& listener() const { return m_Listener; }

    // ---- playing without a source ----
    /// Plays through the shared non-positional voice.
    void Play2D(const AudioClipPtr& clip, float volume = 1.0f, float pitch = 1.0f);
    /// True while a sound started by Play2D is still playing.
    bool isPlaying2D() const;
    /// Plays once at a world position, without a source of the game's.
    void PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1.0f);

    // ---- voices (the sources and the calls above use these) ----
    /// Starts a clip on a new voice; it ends by itself after the clip's length at its pitch (never when looping).
    VoiceId StartVoice(const AudioClipPtr& clip, bool loop, const VoiceSettings& settings, AudioSource* source);
    /// Changes a voice that still plays; an ended one is ignored.
    void SetVoice(VoiceId voice, const VoiceSettings& settings);
    /// Cuts a voice short; an ended one is ignored.
    void StopVoice(VoiceId voice);
    /// Whether the voice still plays.
    bool IsPlaying(VoiceId voice) const;

    // ---- the record (from the recorded backend; empty with any other) ----
    /// The most recent playbacks, oldest first (at most kMaxRecorded are kept).
    const std::vector<Playback>& playbacks() const;
    /// Every playback since start, also those no longer kept.
    size_t playbackCount() const { return m_Recorded ? m_Recorded->playbackCount() : 0; }
    void ClearPlaybacks() {
        if (m_Recorded) {
            m_Recorded->Clear();
        }
    }

    /// Follows the objects of positional sources that move while they play, and forgets voices that ended.
    void EndFrame(Engine&) override;

    /// Real time now, the clock every sound runs on.
    double now() const;

private:
    Engine& m_Engine;
    std::map<std::string, AudioClipPtr, std::less<>> m_Clips;
    std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> m_Mixers;
    struct Voice {
        VoiceId id;
        /// Real time at which it ends by itself (infinity while looping).
        double until;
        VoiceSettings settings;
        Ref<AudioSource> source;
    };
    Voice* FindVoice(VoiceId voice);

    std::unique_ptr<AudioBackend> m_Backend;
    RecordedAudio* m_Recorded = nullptr;
    ListenerSettings m_Listener;
    double m_Shared2DUntil = -1.0;
    VoiceId m_NextVoice = 1;
    /// The voices that play, in the order they started.
    std::vector<Voice> m_Voices;
};

/// How long a clip plays at a pitch, in seconds of real time; endless at pitch 0.
double PlayDuration(const AudioClip& clip, float pitch);

/// Static calls on the current engine's listener, for code that holds no engine.
struct AudioListener {
    static float volume();
    static void SetVolume(float volume);
};

} // namespace kindling
