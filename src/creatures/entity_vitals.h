#pragma once

#include "platform/data/enum_name.h"
#include "player/generic_vitals.h"
#include "rules/entity_type.h"
#include "world/sound_player.h"

#include <span>

namespace kindling {

/// The vitals of a creature or character: the base rules, with the damage share absorbed by its strength class.
///
/// Lifecycle: Start runs the base start-up (the ChangeHealth tryer).
class EntityVitals : public GenericVitals {
public:
    EntityVitals() = default;

    SoundPlayer m_HurtAudio;
    EntityType m_EntityType = EntityType::Weak;
    /// The creature is left out of the save.
    bool excludeFromSave = false;

    /// The strength class's resistance: a God creature takes no damage.
    float GetResistance() override;
    /// Switches off every collider below the creature whose object is on the "Hitbox" layer.
    void DisableHitbox();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        GenericVitals::DescribeFields(fields);
        fields.Field("m_HurtAudio", &EntityVitals::m_HurtAudio)
            .Field("m_EntityType", &EntityVitals::m_EntityType)
            .Field("excludeFromSave", &EntityVitals::excludeFromSave);
    }
};

/// An animal's vitals; nothing of its own.
class AnimalVitals : public EntityVitals {
public:
    AnimalVitals() = default;
};

std::span<const EnumName> EnumNamesOf(EntityType);

} // namespace kindling
