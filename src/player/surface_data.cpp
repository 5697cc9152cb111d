/*
 * Plays a surface's sounds and spawns its effects. Sound calls go through SoundsOf, which picks
 * the set for the kind. Effect calls go through CreateEffect, which draws a template name at
 * random, turns it into a prototype through EffectPrototypes and lets the pool spawn from that
 * prototype. The prototypes hang on the engine and not on a surface, so surfaces that name the
 * same template share one prototype.
 */
#include "player/surface_data.h"

#include "platform/data/field_codec.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/pool/pool_manager.h"
#include "rules/static_values.h"

#include <map>

namespace kindling {

namespace {

/// Inactive prototypes of the effect templates, built once per engine (and again after a scene load took them), so
/// that the pool can count the instances of each template.
class EffectPrototypes : public EngineExtension {
public:
    explicit EffectPrototypes(Engine& engine) : m_Engine(engine) {}

    // Gives the prototype for a template name, building it on first use; none when the library
    // lacks the template or the build gives nothing. A failure is not remembered: the slot stays
    // empty and the next call tries again.
    GameObject* Resolve(const std::string& name) {
        // The first lookup of a name adds an empty slot. The reference stays valid even if other
        // names are added during the build, because map nodes do not move.
        Ref<GameObject>& slot = m_Prototypes[name];
        if (!slot) {
            TemplateLibrary& templates = m_Engine.System<TemplateLibrary>();
            if (!templates.Has(name)) {
                return nullptr;
            }
            GameObject* built = templates.Instantiate(name, Vector3::zero(), Quaternion::identity());
            if (built) {
                // The prototype is only the source for Spawn, so it must not show up as an effect
                // of its own at the origin.
                built->SetActive(false);
            }
            slot = Ref<GameObject>(built);
        }
        return slot.get();
    }

private:
    Engine& m_Engine;
    std::map<std::string, Ref<GameObject>, std::less<>> m_Prototypes;
};

// Fills the first "{0}" of a text, so "[({0}) SurfaceData]" with "Grass" becomes "[(Grass)
// SurfaceData]". A text without the mark comes back unchanged. The 3 is the length of the mark.
std::string Replace(std::string text, const std::string& name) {
    const auto at = text.find("{0}");
    return at == std::string::npos ? text : text.replace(at, 3, name);
}

} // namespace

// Ties each designer field to its name in the data. SurfaceDatabase::CheckTemplates spells out the
// names of the four effect lists again for its error places, so a rename must be made there too.
// m_LastPlayedFootstep is left out and is therefore not a designer field.
void SurfaceData::DescribeFields(RecordFields<SurfaceData>& fields) {
    fields.Field("m_SurfaceType", &SurfaceData::m_SurfaceType)
        .Field("m_FootstepSounds", &SurfaceData::m_FootstepSounds)
        .Field("m_JumpSounds", &SurfaceData::m_JumpSounds)
        .Field("m_LandSounds", &SurfaceData::m_LandSounds)
        .Field("m_BulletImpactSounds", &SurfaceData::m_BulletImpactSounds)
        .Field("m_BulletDecals", &SurfaceData::m_BulletDecals)
        .Field("m_BulletImpactFX", &SurfaceData::m_BulletImpactFX)
        .Field("m_ChopSounds", &SurfaceData::m_ChopSounds)
        .Field("m_HitSounds", &SurfaceData::m_HitSounds)
        .Field("m_ChopFX", &SurfaceData::m_ChopFX)
        .Field("m_HitFX", &SurfaceData::m_HitFX)
        .Field("m_IsPenetrable", &SurfaceData::m_IsPenetrable)
        .Field("m_SpearPenetrationSounds", &SurfaceData::m_SpearPenetrationSounds)
        .Field("m_ArrowPenetrationSounds", &SurfaceData::m_ArrowPenetrationSounds);
}

std::string SurfaceData::Name() const {
    // The argument only selects the overload for SurfaceType; the table returned is the same for
    // every value.
    for (const EnumName& entry : EnumNamesOf(m_SurfaceType)) {
        if (entry.value == static_cast<int>(m_SurfaceType)) {
            return entry.name;
        }
    }
    // A value without a name still gives a usable text for the warnings: 9 reads as "9".
    return std::to_string(static_cast<int>(m_SurfaceType));
}

SoundPlayer* SurfaceData::SoundsOf(SoundType soundType) {
    switch (soundType) {
    case SoundType::Footstep:
        return &m_FootstepSounds;
    case SoundType::BulletImpact:
        return &m_BulletImpactSounds;
    case SoundType::Chop:
        return &m_ChopSounds;
    case SoundType::Hit:
        return &m_HitSounds;
    case SoundType::Jump:
        return &m_JumpSounds;
    case SoundType::Land:
        return &m_LandSounds;
    case SoundType::SpearPenetration:
        return &m_SpearPenetrationSounds;
    case SoundType::ArrowPenetration:
        return &m_ArrowPenetrationSounds;
    }
    // Reached only by a number outside the enumerators, such as 8; both PlaySound overloads then
    // play nothing.
    return nullptr;
}

void SurfaceData::PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor,
                            AudioSource* audioSource) {
    if (SoundPlayer* sounds = SoundsOf(soundType)) {
        sounds->Play(selectionMethod, audioSource, volumeFactor);
    }
}

void SurfaceData::PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor,
                            Vector3 position) {
    if (SoundPlayer* sounds = SoundsOf(soundType)) {
        sounds->PlayAtPosition(selectionMethod, position, volumeFactor);
    }
}

// An empty list is a surface without that effect and passes silently. A drawn name that is empty
// or cannot be resolved logs the warning and places nothing.
void SurfaceData::CreateEffect(const std::vector<std::string>& effects, Vector3 position, Quaternion rotation,
                               const char* missingWarning) {
    if (effects.empty()) {
        return;
    }
    // The index has to stay below the size, so this relies on Range leaving out its upper bound:
    // three effects give 0, 1 or 2.
    const std::string& name = effects[static_cast<size_t>(Random::Range(0, static_cast<int>(effects.size())))];
    Engine& engine = Engine::Current();
    // An empty name never reaches the library, so it leaves no slot among the prototypes and ends
    // in the same warning as an unknown one.
    GameObject* prototype = name.empty() ? nullptr : engine.Extension<EffectPrototypes>().Resolve(name);
    if (!prototype) {
        Log::Warning(Replace(missingWarning, Name()));
        return;
    }
    // The limit goes with each call: while three instances of a template are live, a fourth spawn
    // takes over the oldest.
    engine.System<PoolManager>()
        .pool(StaticValues::Strings::POOL_KEY)
        .Spawn(*prototype, position, rotation, kEffectLimit);
}

// The four public effect methods differ only in the list they draw from and in the warning, whose
// "{0}" CreateEffect replaces with Name().
void SurfaceData::CreateBulletDecal(Vector3 position, Quaternion rotation, Transform*) {
    CreateEffect(m_BulletDecals, position, rotation,
                 "[({0}) SurfaceData] - A decal object was found null, please check the surface database for "
                 "missing decals.");
}

void SurfaceData::CreateBulletImpactFX(Vector3 position, Quaternion rotation, Transform*) {
    CreateEffect(m_BulletImpactFX, position, rotation,
                 "[({0}) SurfaceData] - A bullet impact FX prefab was found null, please check the surface database "
                 "for missing effects.");
}

void SurfaceData::CreateHitFX(Vector3 position, Quaternion rotation, Transform*) {
    CreateEffect(m_HitFX, position, rotation,
                 "[({0}) SurfaceData] - A hit FX prefab was found null, please check the surface database for "
                 "missing effects.");
}

void SurfaceData::CreateChopFX(Vector3 position, Quaternion rotation, Transform*) {
    CreateEffect(m_ChopFX, position, rotation,
                 "[({0}) SurfaceData] - A chop FX prefab was found null, please check the surface database for "
                 "missing effects.");
}

} // namespace kindling
