#include "player/item_consumption.h"

#include "frontend/analytic_manager.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

#include <memory>

namespace kindling {
namespace {

float Draw(const ConsumableEffects::RandomInt& range) {
    return static_cast<float>(Random::Range(range.m_Min, range.m_Max));
}

} // namespace

bool ItemConsumption::Consume(PlayerEventHandler& player, const ConsumableEffects& effects) {
    const float now = Time::time();
    if (!(now - m_LastConsumeTime > CONSUME_INTERVAL)) {
        return false;
    }
    if (effects.thirstChange) {
        player.Thirst.Set(player.Thirst.Get() + Draw(*effects.thirstChange));
    }
    if (effects.hungerChange) {
        AnalyticManager::FoodConsumed();
        player.Hunger.Set(player.Hunger.Get() + Draw(*effects.hungerChange));
    }
    if (effects.healthChange) {
        player.ChangeHealth.Try(std::make_shared<HealthEventData>(Draw(*effects.healthChange)));
    }
    if (!effects.consumeSound.empty() && m_PlayConsumeSound) {
        m_PlayConsumeSound(effects.consumeSound, m_ConsumeVolume);
    }
    m_LastConsumeTime = now;
    return true;
}

} // namespace kindling
