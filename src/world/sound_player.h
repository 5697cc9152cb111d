#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

#include <vector>

namespace kindling {

class AudioSource;
class Engine;
class GameObject;

/// How a sound set picks its next clip.
enum class ItemSelectionMethod {
    /// Uniformly from all clips.
    Randomly = 0,
    /// The last played clip is swapped to the front and the draw is made from the others.
    RandomlyButExcludeLast = 1,
    /// The clip after the last one played, wrapping.
    InSequence = 2,
};

/// The template of the source that sounds played at a position are spawned from (the prefab database's
/// sound-effect source), per engine. Until one is set, the designer template TEMPLATE_NAME is used: an inactive
/// object with a positional AudioSource, built once when first needed (and again after a scene load took it).
class SoundEffectTemplate : public EngineExtension {
public:
    static constexpr const char* TEMPLATE_NAME = "Sound Effect";

    explicit SoundEffectTemplate(Engine& engine) : m_Engine(engine) {}
    Ref<GameObject> source;

    /// The source set, else the one built from the designer template; null without either.
    GameObject* Resolve();

private:
    Engine& m_Engine;
};

/// A set of sounds of one kind (footsteps on gravel, an axe's swing) with the volume and pitch ranges they play
/// in. A plain record, held by the components that play it; designer data gives it as a record field
/// ({"m_Sounds": ["Breath 1", ...], "m_VolumeRange": [0.8, 1], "m_PitchRange": [0.9, 1.1]}). Every play reads the
/// stored effects volume preference (StaticValues' "sfx vol", 0.8 until the player sets it).
class SoundPlayer {
public:
    static void DescribeFields(FieldList<SoundPlayer, SoundPlayer>& fields);

    const std::vector<AudioClipPtr>& sounds() const { return m_Sounds; }
    void SetSounds(std::vector<AudioClipPtr> sounds) { m_Sounds = std::move(sounds); }
    Vector2 volumeRange() const { return m_VolumeRange; }
    void SetVolumeRange(Vector2 range) { m_VolumeRange = range; }
    Vector2 pitchRange() const { return m_PitchRange; }
    void SetPitchRange(Vector2 range) { m_PitchRange = range; }
    int lastSoundPlayed() const { return m_LastSoundPlayed; }

    /// Plays one clip once through `audioSource` at "sfx vol" × `volumeFactor`, with the source's pitch set to a
    /// random value in the pitch range. Nothing without a source or clips.
    void Play(ItemSelectionMethod selectionMethod, AudioSource* audioSource, float volumeFactor = 1.0f);
    /// Plays one clip through the shared non-positional voice at "sfx vol" × a random value in the volume range.
    void Play2D(ItemSelectionMethod selectionMethod);
    /// Plays one clip at a world position on a sound-effect source taken from the pool "Pool" and released when
    /// the clip ends. Uses the engine's SoundEffectTemplate; a warning and nothing when there is none.
    void PlayAtPosition(ItemSelectionMethod selectionMethod, Vector3 position, float volumeFactor = 1.0f);
    void PlayAtPosition(ItemSelectionMethod selectionMethod, Vector3 position, float volumeFactor,
                        const GameObject& sourceTemplate);

private:
    /// The index of the clip to play next, remembered as the last one played; -1 without clips.
    int Select(ItemSelectionMethod selectionMethod);

    std::vector<AudioClipPtr> m_Sounds;
    Vector2 m_VolumeRange{1.0f, 1.0f};
    Vector2 m_PitchRange{1.0f, 1.0f};
    int m_LastSoundPlayed = 0;
};

} // namespace kindling
