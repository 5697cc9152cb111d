#pragma once

#include "platform/audio/audio_source.h"
#include "platform/data/enum_name.h"
#include "platform/engine/ref.h"
#include "player/generic_vitals.h"
#include "rules/structure_type.h"
#include "world/sound_player.h"

#include <span>

namespace kindling {

/// The vitals of a building piece: the hit share left after the material's resistance, scaled by the structural
/// research. A structure never heals by itself (only a repair sets it whole again), and only a loss of health is
/// heard; a repair is silent.
///
/// Lifecycle: Start registers the tryer (as every vitals do) and the hurt-sound listener on Health.
class ObstacleVitals : public GenericVitals {
public:
    ObstacleVitals() = default;

    SoundPlayer m_HurtAudio;
    StructureType m_StructureType = StructureType::Wood;
    /// Where the hurt sound plays; the one on the object when not set.
    Ref<AudioSource> m_AudioSource;

    StructureType GetStructureType() const { return m_StructureType; }

    void Start() override;
    /// No regeneration, whatever the regeneration record says.
    void Update() override {}
    /// The material's resistance times PlayerStructureStrengthMultiplier.
    float GetResistance() override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        GenericVitals::DescribeFields(fields);
        fields.Field("m_HurtAudio", &ObstacleVitals::m_HurtAudio)
            .Field("m_StructureType", &ObstacleVitals::m_StructureType)
            .Field("m_AudioSource", &ObstacleVitals::m_AudioSource);
    }

private:
    void OnChanged_Health();

    struct RunState {
        float lastHealth = 100.0f;
        bool listening = false;
    } m_Run;
};

std::span<const EnumName> EnumNamesOf(StructureType);

} // namespace kindling
