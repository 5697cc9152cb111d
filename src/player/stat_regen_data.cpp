/*
 * Gates regeneration by a single game-time stamp, which Pause sets and the queries compare with
 * the clock.
 */
#include "player/stat_regen_data.h"

#include "platform/engine/time.h"

namespace kindling {

bool StatRegenData::CanRegenerate() const {
    return m_Enabled && Time::time() >= m_NextRegenTime;
}

bool StatRegenData::IsPaused() const {
    return Time::time() < m_NextRegenTime;
}

float StatRegenData::RegenDelta() const {
    return m_Speed * Time::unscaledDeltaTime();
}

float StatRegenData::GameTimeRegenDelta() const {
    return m_Speed * Time::deltaTime();
}

// A second call restarts the wait instead of adding to it: with m_Pause 2, calls at 10 and 11 end
// it at 13.
void StatRegenData::Pause() {
    m_NextRegenTime = Time::time() + m_Pause;
}

} // namespace kindling
