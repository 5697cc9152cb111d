#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"

namespace kindling {

class AudioSystem;

/// A voice on an object. Play() plays its clip (looped or once); PlayOneShot() layers a clip on top without
/// changing the source's own clip. It counts as playing until the clip's length at its pitch has passed in real
/// time (forever while looping, or at pitch 0), or until Stop(). Disabling the source or its object stops it;
/// enabling it again with `playOnAwake` set starts its clip.
class AudioSource : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, AudioSource>& fields);
    AudioSource() = default;

    const AudioClipPtr& clip() const { return m_Clip; }
    void SetClip(AudioClipPtr clip) { m_Clip = std::move(clip); }
    /// 0..1.
    float volume() const { return m_Volume; }
    void SetVolume(float volume);
    /// -3..3; negative plays backwards, which takes as long.
    float pitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; }
    /// 0 non-positional .. 1 fully positional.
    float spatialBlend() const { return m_SpatialBlend; }
    void SetSpatialBlend(float blend);
    bool positional() const { return m_SpatialBlend > 0.0f; }
    bool playOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }

    /// Starts the clip from its beginning; a warning and nothing more on a disabled source or without a clip.
    void Play();
    /// Plays `clip` once at volume × `volumeScale`, beside whatever plays already.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    void Stop();
    bool isPlaying() const;
    /// Seconds into the clip started by Play() (0 when stopped).
    float time() const;

    /// Brings volume, pitch and blend from designer data into their ranges, as their setters do.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;
    AudioSystem& audio() const;
    VoiceSettings Settings(float volume) const;
    /// Tells the playing voices that volume, pitch or blend changed.
    void Refresh();

    AudioClipPtr m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    float m_SpatialBlend = 0.0f;
    bool m_PlayOnAwake = true;

    double m_ClipStart = 0.0;
    double m_ClipUntil = -1.0;
    double m_OneShotsUntil = -1.0;
    VoiceId m_ClipVoice = 0;
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    /// The one-shots started since the source was last silent; ended ones are dropped as new ones start.
    std::vector<OneShot> m_OneShots;
};

} // namespace kindling
