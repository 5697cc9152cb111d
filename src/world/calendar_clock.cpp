/*
 * Asks the current engine for the calendar on each call, caching nothing.
 */
#include "world/calendar_clock.h"

#include "platform/engine/engine.h"

namespace kindling {

ICalendarClock* FindCalendarClock() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<ICalendarClock>() : nullptr;
}

} // namespace kindling
