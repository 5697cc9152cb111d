#pragma once

#include "events/entity_behaviour.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/ref.h"
#include "world/sound_player.h"

namespace kindling {

/// Removes a structure whose health reaches 0: its death sound, the hub's Death message, and the object gone
/// DESTROY_DELAY seconds later.
///
/// Lifecycle: Start listens to the hub's Health.
class BuildingDeathHandler : public EntityBehaviour {
public:
    static constexpr float DESTROY_DELAY = 0.5f;

    Ref<AudioSource> m_AudioSource;
    SoundPlayer m_DeathAudio;

    void Start() override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_AudioSource", &BuildingDeathHandler::m_AudioSource)
            .Field("m_DeathAudio", &BuildingDeathHandler::m_DeathAudio);
    }

private:
    void OnChanged_Health();
};

} // namespace kindling
