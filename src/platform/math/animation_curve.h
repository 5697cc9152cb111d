#pragma once

#include <vector>

namespace kindling {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

/// A curve of keyframes joined by cubic Hermite segments. Outside its keys it holds the first and last values.
/// An infinite tangent makes the segment a step that holds the left key's value.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    /// Inserts a key in time order; returns its index, or -1 when a key already stands at that time.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return m_Keys; }
    int length() const { return static_cast<int>(m_Keys.size()); }

    bool operator==(const AnimationCurve& other) const;

private:
    std::vector<Keyframe> m_Keys;
};

} // namespace kindling
