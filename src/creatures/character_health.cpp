/*
 * Stores the sender before invoking the listeners, so they can already read it; health changes
 * only through ChangeHealth.
 */
#include "creatures/character_health.h"

namespace kindling {

void CharacterHealth::OnReceiveDamage(const CharacterDamage& damage) {
    m_State.lastSender = damage.sender;
    m_OnDamage.Invoke(damage.damageValue);
}

} // namespace kindling
