#pragma once

namespace kindling {

/// When and how fast a meter regenerates, owned by a vitals component. Pause() holds regeneration back for m_Pause
/// seconds of game time; after that it may run again.
struct StatRegenData {
    bool m_Enabled = true;
    /// Seconds of game time regeneration waits after Pause().
    float m_Pause = 2.0f;
    /// Units regained per second.
    float m_Speed = 10.0f;
    /// Game time from which regeneration may run.
    float m_NextRegenTime = 0.0f;

    bool Enabled() const { return m_Enabled; }
    /// Enabled, and the pause (if any) is over.
    bool CanRegenerate() const;
    bool IsPaused() const;
    /// m_Speed over the real duration of the current frame: the player's stamina refills in real seconds.
    float RegenDelta() const;
    /// m_Speed over the current frame's game time: 0 while the game is paused or frozen by a window.
    float GameTimeRegenDelta() const;

    void Pause();

    /// The designer fields; m_NextRegenTime is the running state.
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Enabled", &StatRegenData::m_Enabled)
            .Field("m_Pause", &StatRegenData::m_Pause)
            .Field("m_Speed", &StatRegenData::m_Speed);
    }
};

} // namespace kindling
