/*
 * Picks a clip from a set and sends it to a given source, to the shared non-positional voice or to
 * a source spawned from a pool. All three ways return early on an empty set, so Select's -1 never
 * becomes an index, and they read the effects volume anew for each play. Select remembers its
 * choice, so the plays of one set share one history whichever way they go out.
 */
#include "world/sound_player.h"

#include "platform/audio/audio_clip_field.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/pool/pool_manager.h"
#include "platform/prefs/preferences.h"
#include "rules/static_values.h"

#include <cmath>
#include <utility>

namespace kindling {

namespace {

float EffectsVolume(Engine& engine) {
    return engine.System<Preferences>().GetFloat(StaticValues::PlayerPrefs::SFX_VOLUME,
                                                 StaticValues::GameSettings::DEFAULT_SFX_VOLUME);
}

} // namespace

GameObject* SoundEffectTemplate::Resolve() {
    if (!source) {
        TemplateLibrary& templates = m_Engine.System<TemplateLibrary>();
        if (templates.Has(TEMPLATE_NAME)) {
            source = templates.Instantiate(TEMPLATE_NAME, Vector3::zero(), Quaternion::identity());
        }
    }
    return source.get();
}

void SoundPlayer::DescribeFields(RecordFields<SoundPlayer>& fields) {
    fields.Field("m_Sounds", &SoundPlayer::m_Sounds)
        .Field("m_VolumeRange", &SoundPlayer::m_VolumeRange)
        .Field("m_PitchRange", &SoundPlayer::m_PitchRange);
}

int SoundPlayer::Select(ItemSelectionMethod selectionMethod) {
    const int count = static_cast<int>(m_Sounds.size());
    if (count == 0) {
        return -1;
    }
    // A set of one clip gives 0 for each method; this also keeps the draw from 1 to count below
    // from being empty.
    int index = 0;
    if (count > 1) {
        switch (selectionMethod) {
        case ItemSelectionMethod::Randomly:
            index = Random::Range(0, count);
            break;
        case ItemSelectionMethod::RandomlyButExcludeLast: {
            // SetSounds can leave the remembered index beyond a shorter list; 0 is used then, and
            // the swap below leaves the list as it is.
            const int last = m_LastSoundPlayed >= 0 && m_LastSoundPlayed < count ? m_LastSoundPlayed : 0;
            // With four clips and last = 2, clips 0 and 2 trade places and the draw takes 1, 2 or
            // 3, so the clip just played, now at 0, is out of reach. The swap changes the stored
            // order, which later picks in sequence follow.
            std::swap(m_Sounds[0], m_Sounds[static_cast<size_t>(last)]);
            index = Random::Range(1, count);
            break;
        }
        case ItemSelectionMethod::InSequence:
            index = m_LastSoundPlayed + 1 >= count || m_LastSoundPlayed < 0 ? 0 : m_LastSoundPlayed + 1;
            break;
        }
    }
    m_LastSoundPlayed = index;
    return index;
}

void SoundPlayer::Play(ItemSelectionMethod selectionMethod, AudioSource* audioSource, float volumeFactor) {
    if (!audioSource || !audioSource->alive() || m_Sounds.empty()) {
        return;
    }
    const int index = Select(selectionMethod);
    audioSource->SetPitch(Random::Range(m_PitchRange.x, m_PitchRange.y));
    audioSource->PlayOneShot(m_Sounds[static_cast<size_t>(index)],
                             EffectsVolume(audioSource->gameObject().engine()) * volumeFactor);
}

void SoundPlayer::Play2D(ItemSelectionMethod selectionMethod) {
    if (m_Sounds.empty()) {
        return;
    }
    Engine& engine = Engine::Current();
    const int index = Select(selectionMethod);
    const float volume = EffectsVolume(engine) * Random::Range(m_VolumeRange.x, m_VolumeRange.y);
    engine.System<AudioSystem>().Play2D(m_Sounds[static_cast<size_t>(index)], volume);
}

void SoundPlayer::PlayAtPosition(ItemSelectionMethod selectionMethod, Vector3 position, float volumeFactor) {
    // Checked before the template is resolved, so an empty set neither builds one nor warns.
    if (m_Sounds.empty()) {
        return;
    }
    const GameObject* sourceTemplate = Engine::Current().Extension<SoundEffectTemplate>().Resolve();
    if (!sourceTemplate) {
        Log::Warning("SoundPlayer: no sound-effect source template to play a sound at a position.");
        return;
    }
    PlayAtPosition(selectionMethod, position, volumeFactor, *sourceTemplate);
}

void SoundPlayer::PlayAtPosition(ItemSelectionMethod selectionMethod, Vector3 position, float volumeFactor,
                                 const GameObject& sourceTemplate) {
    if (m_Sounds.empty()) {
        return;
    }
    Engine& engine = Engine::Current();
    Pool& pool = engine.System<PoolManager>().pool(StaticValues::Strings::POOL_KEY);
    GameObject& instance = pool.Spawn(sourceTemplate, position, Quaternion::identity());
    auto* source = instance.GetComponentInChildren<AudioSource>();
    if (!source) {
        Log::Warning("SoundPlayer: the sound-effect template \"" + sourceTemplate.name() + "\" has no audio source.");
        // The instance goes back at once, since the timed release below is not reached. Select has
        // not run yet, so the set's history stays unchanged.
        pool.Despawn(instance);
        return;
    }
    const int index = Select(selectionMethod);
    const AudioClipPtr& clip = m_Sounds[static_cast<size_t>(index)];
    // Set before the duration is worked out, because that is computed from the pitch read back
    // from the source.
    source->SetPitch(Random::Range(m_PitchRange.x, m_PitchRange.y));
    source->PlayOneShot(clip, EffectsVolume(engine) * volumeFactor);
    // A null clip gives 0, which is finite, so clip->length() below is reached only with a clip.
    const double duration = clip ? PlayDuration(*clip, source->pitch()) : 0.0;
    // The voice is free again once the clip has played, which takes real time whatever the time scale.
    pool.DespawnRealtime(instance, static_cast<float>(std::isfinite(duration) ? duration : clip->length()));
}

} // namespace kindling
