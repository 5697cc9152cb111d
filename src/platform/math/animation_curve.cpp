/*
 * Builds, samples and extends a curve whose keys are kept sorted by time, which the binary
 * searches in Evaluate and AddKey rely on. The constructor sorts its input and the factories go
 * through it, while AddKey inserts at the sorted place. Keys sharing a time are accepted by the
 * constructor but refused by AddKey.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace kindling {

// The sort is stable, so keys with equal times keep their given order, which decides the value on
// each side of the jump.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : m_Keys(std::move(keys)) {
    std::stable_sort(m_Keys.begin(), m_Keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope, so a single key holds valueStart and valueEnd
    // is ignored.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}});
    }
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({{timeStart, valueStart, 0.0f, slope}, {timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, 0.0f}});
    }
    // Flat tangents at both ends give the ease: from 0 at time 0 to 10 at time 2, the value at
    // time 0.5 is 1.5625.
    return AnimationCurve({{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({{timeStart, value, 0.0f, 0.0f}, {timeEnd, value, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (m_Keys.empty()) {
        return 0.0f;
    }
    if (time <= m_Keys.front().time) {
        return m_Keys.front().value;
    }
    if (time >= m_Keys.back().time) {
        return m_Keys.back().value;
    }
    // Finds the first key strictly after time. With keys at 0, 1, 1 and 2, time 1 selects the key
    // at 2, so k0 is the second key at 1 and its value applies from there.
    const auto upper =
        std::upper_bound(m_Keys.begin(), m_Keys.end(), time, [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k1 = *upper;
    const Keyframe& k0 = *(upper - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) {
        return k1.value;
    }
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) {
        return k0.value;
    }
    const float t = (time - k0.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    // Tangents are slopes per unit of time, so dt scales them to the segment's 0..1 range.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    const auto at =
        std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    // Times are compared exactly, so keys a rounding apart both stay.
    if (at != m_Keys.end() && at->time == key.time) {
        return -1;
    }
    const auto index = at - m_Keys.begin();
    m_Keys.insert(at, key);
    return static_cast<int>(index);
}

bool AnimationCurve::operator==(const AnimationCurve& other) const {
    return std::equal(m_Keys.begin(), m_Keys.end(), other.m_Keys.begin(), other.m_Keys.end(),
                      [](const Keyframe& a, const Keyframe& b) {
                          return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
                                 a.outTangent == b.outTangent;
                      });
}

} // namespace kindling
