#include "world/progress_data.h"

#include "platform/engine/engine.h"
#include "rules/static_values.h"
#include "world/time_utils.h"

namespace kindling {

Sky* ProgressData::FindCalendar() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<Sky>() : nullptr;
}

int ProgressData::TotalDays() const {
    const Sky* clock = calendar ? calendar.get() : FindCalendar();
    if (!clock) {
        return 0;
    }
    const int64_t start = TimeUtils::LongToDateTime(StaticValues::Longs::DEFAULT_START_TIME).ticks;
    // Both ends lie within the calendar, so the quotient fits an int with room to spare.
    return static_cast<int>((clock->dateTime().ticks - start) / DateTime::TICKS_PER_DAY);
}

} // namespace kindling
