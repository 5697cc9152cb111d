#pragma once

#include "platform/engine/game_object.h"
#include "platform/sky/sky.h"

namespace kindling::test {

/// A sky whose clock stands still, so the days survived change only when a test moves it.
inline Sky& AddStillSky(GameObject& object) {
    Sky& sky = object.AddComponent<Sky>();
    sky.SetProgressTime(false);
    return sky;
}

/// The calendar start of a new game plus an offset in seconds.
inline DateTime StartPlusSeconds(int64_t seconds) {
    return DateTime(DateTime::FromCivil(2045, 8, 25, 8).ticks + seconds * DateTime::TICKS_PER_SECOND);
}

} // namespace kindling::test
