/*
 * Gives building pieces their material resistance and hurt sound: Start notes the current health
 * and subscribes to its changes, and each change is compared with the last value seen.
 */
#include "building/obstacle_vitals.h"

#include "platform/engine/game_object.h"

#include "rules/balance_manager.h"
#include "rules/structure_type_to_value.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(StructureType) {
    static constexpr EnumName kNames[] = {{"Wood", 0}, {"Stone", 1}, {"Metal", 2}};
    return kNames;
}

void ObstacleVitals::Start() {
    GenericVitals::Start();
    EntityEventHandler* entity = Entity();
    if (!entity || m_Run.listening) {
        return;
    }
    if (!m_AudioSource) {
        m_AudioSource = gameObject().GetComponent<AudioSource>();
    }
    // Taken before the listener goes on, so the first change is measured against real health, not
    // the default 100.
    m_Run.lastHealth = entity->Health.Get();
    entity->Health.AddChangeListener({this, &ObstacleVitals::OnChanged_Health});
    m_Run.listening = true;
}

float ObstacleVitals::GetResistance() {
    return StructureTypeToValue::GetResistance(m_StructureType) *
           BalanceManager::Player::PlayerStructureStrengthMultiplier();
}

void ObstacleVitals::OnChanged_Health() {
    EntityEventHandler* entity = Entity();
    if (!entity) {
        return;
    }
    const float health = entity->Health.Get();
    const bool hurt = health < m_Run.lastHealth;
    // Stored for gains too: after 40 rises to 100, a drop to 90 still counts as a loss.
    m_Run.lastHealth = health;
    if (hurt) {
        m_HurtAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.0f);
    }
}

} // namespace kindling
