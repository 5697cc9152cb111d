#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/services/engine_event.h"
#include "platform/sky/date_time.h"

namespace kindling {

/// The sky of a scene: it keeps the calendar date and time, lets it pass with game time at its own day length,
/// and raises its events as the clock passes them. Lighting and weather are the rendered client's; here the sky
/// is its clock. Every event is raised once for each boundary passed, in time order, also when one frame spans
/// several hours; while an event runs, dateTime() reads the boundary's moment. Setting the date and time by hand
/// raises nothing.
class Sky : public Component {
public:
    /// Designer fields (registered by RegisterMediaComponents).
    static void DescribeFields(FieldList<Component, Sky>& fields);
    static constexpr float DEFAULT_DAY_LENGTH = 1800.0f;

    Sky() = default;

    DateTime dateTime() const { return m_DateTime; }
    void SetDateTime(DateTime dateTime);

    /// Seconds of game time a whole in-game day takes; 0 or less set from code holds the clock.
    float dayLength() const { return m_DayLength; }
    void SetDayLength(float seconds) { m_DayLength = seconds; }
    /// Whether the clock runs with game time.
    bool progressTime() const { return m_ProgressTime; }
    void SetProgressTime(bool progress) { m_ProgressTime = progress; }

    /// Night lasts from the sunset hour to the sunrise hour (whole hours, 0..23).
    int sunriseHour() const { return m_SunriseHour; }
    int sunsetHour() const { return m_SunsetHour; }
    void SetNightHours(int sunsetHour, int sunriseHour);
    bool IsNight() const;

    /// The time of day in hours, 0 up to 24.
    float hourOfDay() const;
    /// The fraction of the day, 0 at midnight, 0.5 at noon.
    float normalizedTimeOfDay() const { return hourOfDay() / 24.0f; }

    /// Moves the clock on by in-game seconds, raising the events passed.
    void Advance(double inGameSeconds);

    EngineEvent<> onHourPassed;
    EngineEvent<> onDayPassed;
    /// At the sunset hour.
    EngineEvent<> onNightStarted;
    /// At the sunrise hour.
    EngineEvent<> onDayStarted;

    /// Brings night hours from designer data into 0..23, as SetNightHours does, and gives a day length of 0 or
    /// less (or not a number) the default length, with a warning.
    void Awake() override;
    void Update() override;

private:
    bool IsNightAt(int hour) const;

    DateTime m_DateTime = DateTime::Make(2000, 1, 1, 8);
    float m_DayLength = DEFAULT_DAY_LENGTH;
    bool m_ProgressTime = true;
    int m_SunriseHour = 6;
    int m_SunsetHour = 18;
    /// Ticks too small to move the clock yet, kept so that short frames add up exactly.
    double m_Carry = 0.0;
};

} // namespace kindling
