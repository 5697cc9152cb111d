#pragma once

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

/// One sound started, as the device would have heard it asked for.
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
};

/// The engine's audio: the clip library, the mixers, the listener volume, the shared non-positional voice and the
/// record of every playback. Nothing is heard here; the rendered client plays the same records. Sounds run in
/// real time, so they play on while the game is paused.
class AudioSystem : public EngineSystem {
public:
    static constexpr size_t kMaxRecorded = 4096;
    static constexpr const char* kMasterMixer = "Master";

    explicit AudioSystem(Engine& engine);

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
    float listenerVolume() const { return m_ListenerVolume; }
    void SetListenerVolume(float volume);

    // ---- playing without a source ----
    /// Plays through the shared non-positional voice.
    void Play2D(const AudioClipPtr& clip, float volume = 1.0f, float pitch = 1.0f);
    /// True while a sound started by Play2D is still playing.
    bool isPlaying2D() const;
    /// Plays once at a world position, without a source of the game's.
    void PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1.0f);

    // ---- the record ----
    /// The most recent playbacks, oldest first (at most kMaxRecorded are kept).
    const std::vector<Playback>& playbacks() const { return m_Playbacks; }
    /// Every playback since start, also those no longer kept.
    size_t playbackCount() const { return m_PlaybackCount; }
    void ClearPlaybacks() { m_Playbacks.clear(); }
    /// Records a playback; called by the sources.
    void Record(Playback playback);

    /// Real time now, the clock every sound runs on.
    double now() const;

private:
    Engine& m_Engine;
    std::map<std::string, AudioClipPtr, std::less<>> m_Clips;
    std::map<std::string, std::unique_ptr<AudioMixer>, std::less<>> m_Mixers;
    float m_ListenerVolume = 1.0f;
    double m_Shared2DUntil = -1.0;
    std::vector<Playback> m_Playbacks;
    size_t m_PlaybackCount = 0;
};

/// How long a clip plays at a pitch, in seconds of real time; endless at pitch 0.
double PlayDuration(const AudioClip& clip, float pitch);

/// The common engine's static face of the current engine's listener.
struct AudioListener {
    static float volume();
    static void SetVolume(float volume);
};

} // namespace kindling
