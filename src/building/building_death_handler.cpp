#include "building/building_death_handler.h"

#include "platform/engine/engine.h"

namespace kindling {

void BuildingDeathHandler::Start() {
    if (EntityEventHandler* entity = Entity()) {
        entity->Health.AddChangeListener({this, &BuildingDeathHandler::OnChanged_Health});
    }
}

void BuildingDeathHandler::OnChanged_Health() {
    EntityEventHandler* entity = Entity();
    // The vitals refuse every change at 0, so this runs once per structure.
    if (!entity || entity->Health.Get() != 0.0f) {
        return;
    }
    m_DeathAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1.0f);
    Objects::Destroy(entity->gameObject(), DESTROY_DELAY);
    entity->Death.Send();
}

} // namespace kindling
