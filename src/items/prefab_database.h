#pragma once

#include "events/mono_singleton.h"
#include "platform/data/field_codec.h"

namespace kindling {

/// The scene's shared templates: the audio source one-shot sounds play on and the characters' projectile.
class PrefabDatabase : public MonoSingleton<PrefabDatabase> {
public:
    TemplateRef m_SFXSoundPrefab;
    TemplateRef m_BulletPrefab;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_SFXSoundPrefab", &PrefabDatabase::m_SFXSoundPrefab)
            .Field("m_BulletPrefab", &PrefabDatabase::m_BulletPrefab);
    }

    /// The current scene's templates; empty without a PrefabDatabase.
    static TemplateRef SFXSoundPrefab() {
        const PrefabDatabase* database = Instance();
        return database ? database->m_SFXSoundPrefab : TemplateRef{};
    }
    static TemplateRef BulletPrefab() {
        const PrefabDatabase* database = Instance();
        return database ? database->m_BulletPrefab : TemplateRef{};
    }
};

} // namespace kindling
