#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/math/color.h"
#include "platform/math/vector3.h"

#include <cstdint>
#include <vector>

namespace kindling {

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.2f;
    Color color;
};

/// An effect of short-lived particles. Play() starts a cycle of `duration` seconds of game time that emits
/// `emissionCount` particles evenly over it (all at once for a duration of 0), from the object's position into a
/// cone of `coneAngle` degrees round its forward axis at `startSpeed`; each lives `startLifetime` seconds, falling
/// with `gravityModifier` times the engine's gravity. A looping system starts its next cycle at once. It is
/// playing from Play() until Stop(), or until a cycle that does not loop has ended and its last particle died
/// (`duration` + `startLifetime` after the play); Stop() ends emission. Paused game time pauses it. Every Play()
/// is recorded in the render system's play list.
///
/// Whether it plays follows from the clock alone, so a headless frame spends nothing on effects; the particles
/// themselves move only when a drawing backend steps them (RenderSystem::PrepareFrame, then Simulate).
class ParticleSystem : public Component {
public:
    /// Designer fields (registered by RegisterRenderComponents).
    static void DescribeFields(FieldList<Component, ParticleSystem>& fields);

    /// Starts a cycle (restarting emission if one runs), here and, with `withChildren`, in every particle system
    /// below the object.
    void Play(bool withChildren = true);
    /// Stops emitting, here and with `withChildren` below.
    void Stop(bool withChildren = true);
    /// Removes every live particle, here and with `withChildren` below.
    void Clear(bool withChildren = true);
    bool isPlaying() const;
    bool isEmitting() const;
    /// Playing, or particles still alive.
    bool IsAlive() const { return isPlaying() || !m_Run.particles.empty(); }
    /// The live particles, as last stepped.
    const std::vector<Particle>& particles() const { return m_Run.particles; }
    int particleCount() const { return static_cast<int>(m_Run.particles.size()); }
    /// Moves the particles on by `deltaTime` seconds of game time, emitting and retiring them; for a drawing
    /// backend, through RenderSystem::PrepareFrame.
    void Simulate(float deltaTime);

    float duration() const { return m_Duration; }
    bool loop() const { return m_Looping; }
    int emissionCount() const { return m_EmissionCount; }
    void SetEmissionCount(int count);
    float startLifetime() const { return m_StartLifetime; }
    void SetStartLifetime(float seconds);
    Color startColor() const { return m_StartColor; }
    void SetStartColor(Color color) { m_StartColor = color; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayOwn();
    void Emit(int count);
    float NextUnit();
    double Now() const;

    float m_Duration = 1.0f;
    bool m_Looping = false;
    bool m_PlayOnAwake = true;
    int m_EmissionCount = 10;
    float m_StartLifetime = 1.0f;
    float m_StartSpeed = 2.0f;
    float m_StartSize = 0.2f;
    Color m_StartColor = Color::white();
    float m_GravityModifier = 0.0f;
    float m_ConeAngle = 25.0f;
    /// Particles beyond this are not emitted.
    int m_MaxParticles = 500;

    /// Playback, which a copy does not carry.
    struct RunState {
        bool playing = false;
        /// Game time of the last Play().
        double playedAt = 0.0;
        /// The particles' own emission, as stepped.
        bool emitting = false;
        bool burstDue = false;
        float cycleTime = 0.0f;
        int emitted = 0;
        /// The effect's own draws, so that effects never move the game's random sequence.
        uint32_t random = 0;
        std::vector<Particle> particles;

        RunState() = default;
        RunState(const RunState&) {}
        RunState& operator=(const RunState&) { return *this; }
    };
    RunState m_Run;
};

} // namespace kindling
