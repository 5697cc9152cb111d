/*
 * Drains one meter per Update call and turns an empty meter into periodic health loss. The caller
 * passes in both the meter and the health attempt; only the time of the last hit is carried
 * between frames here.
 */
#include "player/stat_depleter.h"

#include "platform/engine/time.h"
#include "rules/balance_manager.h"

#include <algorithm>

namespace kindling {

std::span<const EnumName> EnumNamesOf(DepleterType) {
    static constexpr EnumName kNames[] = {{"hunger", 1}, {"thirst", 2}};
    return kNames;
}

float StatDepleter::m_DepletionRate() const {
    switch (m_DepleterType) {
    case DepleterType::hunger:
        return BalanceManager::Player::HungerDepletionRate();
    case DepleterType::thirst:
        return BalanceManager::Player::ThirstDepletionRate();
    }
    return 0.0f;
}

void StatDepleter::Update(Value<float>& statValue, Attempt<std::shared_ptr<HealthEventData>>& healthChanger) {
    statValue.Set(std::clamp(statValue.Get() - m_DepletionRate() * Time::deltaTime(), 0.0f, 100.0f));
    const float now = Time::time();
    // The clamp yields exactly 0, so the equality can hold. With a period of 3, a hit at 10.0 is
    // followed by one on the first frame later than 13.0.
    if (statValue.Get() == 0.0f && now - m_LastDamageTime > m_DamagePeriod) {
        // Stamped before the attempt, so a refused hit uses up its period too.
        m_LastDamageTime = now;
        healthChanger.Try(std::make_shared<HealthEventData>(-m_Damage));
    }
}

} // namespace kindling
