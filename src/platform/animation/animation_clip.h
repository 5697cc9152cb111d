#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kindling {

/// A named moment in a clip ("Hit" at the impact frame of a swing), raised on the animated object's components.
struct AnimationEvent {
    /// Seconds into the clip.
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
    int intParameter = 0;
    float floatParameter = 0.0f;
};

/// An animation asset as the logic sees it: its length, whether it loops, and its events in time order.
struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;

    /// Puts the events in time order (stable for equal times); loaders call it once.
    void SortEvents();
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace kindling
