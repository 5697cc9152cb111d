#pragma once

#include "events/attempt.h"
#include "events/health_event_data.h"
#include "events/value.h"
#include "platform/data/enum_name.h"

#include <memory>
#include <span>

namespace kindling {

enum class DepleterType : int { hunger = 1, thirst = 2 };
std::span<const EnumName> EnumNamesOf(DepleterType);

/// A meter that drains over time (hunger, thirst) and hurts while it is empty.
struct StatDepleter {
    DepleterType m_DepleterType = DepleterType::hunger;
    /// Health taken per period while the meter is empty.
    float m_Damage = 3.0f;
    /// Seconds of game time between two such hits.
    float m_DamagePeriod = 3.0f;
    /// Game time of the last hit.
    float m_LastDamageTime = 0.0f;

    /// Units lost per second, from the balance table by type; 0 for a type it does not know.
    float m_DepletionRate() const;

    /// One frame: drains the meter by the frame's game time (which also brings a meter above 100 back to 100) and,
    /// while it is empty, tries a hit of m_Damage on `healthChanger` once every m_DamagePeriod.
    void Update(Value<float>& statValue, Attempt<std::shared_ptr<HealthEventData>>& healthChanger);

    /// The designer fields; m_LastDamageTime is the running state.
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_DepleterType", &StatDepleter::m_DepleterType)
            .Field("m_Damage", &StatDepleter::m_Damage)
            .Field("m_DamagePeriod", &StatDepleter::m_DamagePeriod);
    }
};

} // namespace kindling
