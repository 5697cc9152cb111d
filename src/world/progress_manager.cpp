/*
 * Finds the calendar on waking, sets it to the same default start time that TotalDays counts from,
 * and then sums the frame times.
 */
#include "world/progress_manager.h"

#include "platform/engine/engine.h"
#include "rules/static_values.h"
#include "world/time_utils.h"

namespace kindling {

void ProgressManager::Awake() {
    MonoSingleton<ProgressManager>::Awake();
    progressData.calendar = ProgressData::FindCalendar();
    if (!progressData.calendar) {
        Log::Warning("ProgressManager on \"" + name() +
                     "\": no calendar in the scene, the days survived stay 0 until one appears.");
        // The field stays empty, so TotalDays looks for a calendar again at each call.
        return;
    }
    progressData.calendar->SetDateTime(TimeUtils::LongToDateTime(StaticValues::Longs::DEFAULT_START_TIME));
}

void ProgressManager::Update() {
    progressData.AddLifeSeconds(Time::deltaTime());
}

} // namespace kindling
