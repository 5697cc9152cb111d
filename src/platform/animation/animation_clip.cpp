/*
 * Orders a clip's events by time, keeping events with equal times in list order.
 */
#include "platform/animation/animation_clip.h"

#include <algorithm>

namespace kindling {

void AnimationClip::SortEvents() {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

} // namespace kindling
