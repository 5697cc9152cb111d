#pragma once

#include <algorithm>

namespace kindling {

/// The engine clock. Game time advances by the scaled frame time; real time by the unscaled one.
class Clock {
public:
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static constexpr float kDefaultMaximumDeltaTime = 1.0f / 3.0f;

    /// Scaled frame time, capped at maximumDeltaTime; the fixed step while a physics step runs.
    float deltaTime() const { return m_InFixedStep ? m_FixedDeltaTime : static_cast<float>(m_DeltaTime); }
    float unscaledDeltaTime() const { return static_cast<float>(m_UnscaledDeltaTime); }
    /// Game time since start; the physics step's own time while one runs.
    float time() const { return static_cast<float>(timeAsDouble()); }
    double timeAsDouble() const { return m_InFixedStep ? m_FixedTime : m_Time; }
    float unscaledTime() const { return static_cast<float>(m_UnscaledTime); }
    double unscaledTimeAsDouble() const { return m_UnscaledTime; }
    float fixedTime() const { return static_cast<float>(m_FixedTime); }
    float fixedDeltaTime() const { return m_FixedDeltaTime; }
    void SetFixedDeltaTime(float step) { m_FixedDeltaTime = step > 0.0001f ? step : 0.0001f; }
    float maximumDeltaTime() const { return m_MaximumDeltaTime; }
    void SetMaximumDeltaTime(float cap) { m_MaximumDeltaTime = cap; }
    float timeScale() const { return m_TimeScale; }
    /// Negative scales are taken as 0.
    void SetTimeScale(float scale) { m_TimeScale = scale > 0.0f ? scale : 0.0f; }
    /// Frames begun since start; the first frame is 1.
    long long frameCount() const { return m_FrameCount; }
    bool inFixedTimeStep() const { return m_InFixedStep; }

    /// Begins a frame of `unscaledDeltaTime` seconds (negative or NaN counts as 0): counts it, advances real time,
    /// and game time by the scaled frame time up to maximumDeltaTime.
    void Advance(float unscaledDeltaTime) {
        if (!(unscaledDeltaTime >= 0.0f)) {
            unscaledDeltaTime = 0.0f;
        }
        m_FrameCount++;
        m_UnscaledDeltaTime = unscaledDeltaTime;
        m_UnscaledTime += unscaledDeltaTime;
        m_DeltaTime =
            std::min(static_cast<double>(unscaledDeltaTime) * m_TimeScale, static_cast<double>(m_MaximumDeltaTime));
        m_Time += m_DeltaTime;
    }

    /// Runs `step(fixedDeltaTime)` once for each physics step the game time of this frame completes, with the
    /// clock inside that step meanwhile (time and deltaTime read the step's own). Time the steps have not used is
    /// carried to the next frame.
    template <typename Step>
    void RunFixedSteps(Step&& step) {
        // A tiny tolerance keeps 0.02 s steps from drifting a frame late.
        m_FixedAccumulator += m_DeltaTime;
        while (m_FixedAccumulator + 1e-9 >= m_FixedDeltaTime) {
            m_FixedAccumulator -= m_FixedDeltaTime;
            m_FixedTime += m_FixedDeltaTime;
            m_InFixedStep = true;
            step(m_FixedDeltaTime);
            m_InFixedStep = false;
        }
        if (m_FixedAccumulator < 0.0) {
            m_FixedAccumulator = 0.0;
        }
    }

private:
    double m_DeltaTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    double m_Time = 0.0;
    double m_UnscaledTime = 0.0;
    double m_FixedTime = 0.0;
    double m_FixedAccumulator = 0.0;
    float m_FixedDeltaTime = kDefaultFixedDeltaTime;
    float m_MaximumDeltaTime = kDefaultMaximumDeltaTime;
    float m_TimeScale = 1.0f;
    long long m_FrameCount = 0;
    bool m_InFixedStep = false;
};

/// Static calls on the current engine's clock, for code that holds no engine.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static long long frameCount();
};

} // namespace kindling
