/*
 * Update turns frame time into in-game seconds, and Advance walks the clock from one full hour to
 * the next, raising the events due at each, before it settles on the target time. Listeners may
 * set the clock during that walk, so its position is compared again after every event.
 */
#include "platform/sky/sky.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/math/text.h"

#include <cmath>

namespace kindling {

void Sky::SetDateTime(DateTime dateTime) {
    m_DateTime = dateTime;
    // The leftover fraction belongs to the old time.
    m_Carry = 0.0;
}

void Sky::SetNightHours(int sunsetHour, int sunriseHour) {
    // The second modulo handles negative hours: -1 becomes 23, and 24 becomes 0.
    m_SunsetHour = ((sunsetHour % 24) + 24) % 24;
    m_SunriseHour = ((sunriseHour % 24) + 24) % 24;
}

void Sky::Awake() {
    SetNightHours(m_SunsetHour, m_SunriseHour);
    // A day of no length from data would stop the clock without a word; it runs at the default length instead.
    if (!(m_DayLength > 0.0f) || !std::isfinite(m_DayLength)) {
        Log::Warning("Sky on \"" + gameObject().name() + "\": a day length of " + FormatFloat(m_DayLength) +
                     " s is not above 0; the day lasts the default " + FormatFloat(DEFAULT_DAY_LENGTH) + " s");
        m_DayLength = DEFAULT_DAY_LENGTH;
    }
}

bool Sky::IsNightAt(int hour) const {
    if (m_SunsetHour == m_SunriseHour) {
        return false;
    }
    // Night wraps past midnight: with sunset 18 and sunrise 6, hours 23 and 3 are both night.
    if (m_SunsetHour > m_SunriseHour) {
        return hour >= m_SunsetHour || hour < m_SunriseHour;
    }
    return hour >= m_SunsetHour && hour < m_SunriseHour;
}

bool Sky::IsNight() const {
    return IsNightAt(m_DateTime.hour());
}

float Sky::hourOfDay() const {
    return static_cast<float>(static_cast<double>(m_DateTime.timeOfDayTicks()) /
                              static_cast<double>(DateTime::TICKS_PER_HOUR));
}

void Sky::Update() {
    if (!m_ProgressTime || m_DayLength <= 0.0f) {
        return;
    }
    const double deltaTime = gameObject().engine().time().deltaTime();
    // At 1800 s a day, a frame of 1/60 s gives 0.8 in-game seconds.
    Advance(deltaTime * 86400.0 / static_cast<double>(m_DayLength));
}

void Sky::Advance(double inGameSeconds) {
    if (!(inGameSeconds > 0.0) || !std::isfinite(inGameSeconds)) {
        return;
    }
    m_Carry += inGameSeconds * static_cast<double>(DateTime::TICKS_PER_SECOND);
    const double whole = std::floor(m_Carry);
    m_Carry -= whole;
    const int64_t target = DateTime(m_DateTime.ticks).AddTicks(static_cast<int64_t>(whole)).ticks;

    // The full hour strictly after now, so a clock standing at 09:00 does not raise 09:00 again.
    int64_t next = (m_DateTime.ticks / DateTime::TICKS_PER_HOUR + 1) * DateTime::TICKS_PER_HOUR;
    while (next <= target) {
        m_DateTime.ticks = next;
        const int hour = m_DateTime.hour();
        onHourPassed.Invoke();
        if (m_DateTime.ticks == next && hour == 0) {
            onDayPassed.Invoke();
        }
        if (m_DateTime.ticks == next && hour == m_SunsetHour && IsNightAt(hour)) {
            onNightStarted.Invoke();
        }
        // With equal hours IsNightAt is false all day, so the last test is what keeps onDayStarted
        // from being raised.
        if (m_DateTime.ticks == next && hour == m_SunriseHour && !IsNightAt(hour) && m_SunriseHour != m_SunsetHour) {
            onDayStarted.Invoke();
        }
        if (m_DateTime.ticks != next) {
            return; // a listener set the clock; its setting stands
        }
        next += DateTime::TICKS_PER_HOUR;
    }
    m_DateTime.ticks = target;
}

} // namespace kindling
