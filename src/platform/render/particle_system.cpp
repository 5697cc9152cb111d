/*
 * Runs a particle effect on two tracks that share m_Run. Whether it is playing or emitting is
 * worked out from the game clock and the time of the last play, without any stepping. The
 * particles live on the other track: Simulate, called from RenderSystem::PrepareFrame while the
 * component is enlisted, ages and moves them and then emits what the cycle owes. PlayOwn resets
 * both tracks together, and Stop and OnDisable end both.
 */
#include "platform/render/particle_system.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>

namespace kindling {

void ParticleSystem::SetEmissionCount(int count) {
    m_EmissionCount = std::max(count, 0);
}

void ParticleSystem::SetStartLifetime(float seconds) {
    m_StartLifetime = std::max(seconds, 0.0f);
}

// Designer fields are bound straight to the members and bypass the setters, so their limits are
// applied here.
void ParticleSystem::Awake() {
    SetEmissionCount(m_EmissionCount);
    SetStartLifetime(m_StartLifetime);
    m_Duration = std::max(m_Duration, 0.0f);
    m_MaxParticles = std::max(m_MaxParticles, 0);
    // The low bit is forced on because xorshift stays at 0 for ever once its state is 0.
    m_Run.random = static_cast<uint32_t>(serial() * 2654435761u) | 1u;
}

void ParticleSystem::Start() {
    if (m_PlayOnAwake && !m_Run.playing) {
        PlayOwn();
    }
}

void ParticleSystem::OnEnable() {
    gameObject().engine().System<RenderSystem>().Enlist(*this);
}

void ParticleSystem::OnDisable() {
    gameObject().engine().System<RenderSystem>().Withdraw(*this);
    m_Run.playing = false;
    m_Run.emitting = false;
    m_Run.particles.clear();
}

double ParticleSystem::Now() const {
    return gameObject().engine().time().timeAsDouble();
}

// m_Run.playing stays set after a cycle runs out; the clock decides. A duration of 2 and a
// lifetime of 1 play for 3 seconds, or for 2 if nothing is emitted.
bool ParticleSystem::isPlaying() const {
    if (!m_Run.playing) {
        return false;
    }
    const double tail = m_EmissionCount > 0 ? m_StartLifetime : 0.0f;
    return m_Looping || Now() < m_Run.playedAt + m_Duration + tail;
}

bool ParticleSystem::isEmitting() const {
    return m_Run.playing && (m_Looping || Now() < m_Run.playedAt + m_Duration);
}

// Particles of an earlier cycle are kept and live out their time.
void ParticleSystem::PlayOwn() {
    m_Run.playing = true;
    m_Run.playedAt = Now();
    m_Run.emitting = true;
    m_Run.burstDue = m_Duration <= 0.0f;
    m_Run.cycleTime = 0.0f;
    m_Run.emitted = 0;
    Engine& engine = gameObject().engine();
    engine.System<RenderSystem>().RecordPlay({name(), transform().position(), m_Run.playedAt});
}

template <typename F>
static void ForSystems(ParticleSystem& self, bool withChildren, F&& call) {
    if (!withChildren) {
        call(self);
        return;
    }
    std::vector<ParticleSystem*> systems;
    self.gameObject().GetComponentsInChildren(systems, true);
    for (ParticleSystem* system : systems) {
        call(*system);
    }
}

void ParticleSystem::Play(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& s) {
        if (s.isActiveAndEnabled()) {
            s.PlayOwn();
        }
    });
}

// Live particles stay and go on moving, so IsAlive() can outlast isPlaying().
void ParticleSystem::Stop(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& s) {
        s.m_Run.playing = false;
        s.m_Run.emitting = false;
        s.m_Run.burstDue = false;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(*this, withChildren, [](ParticleSystem& s) { s.m_Run.particles.clear(); });
}

float ParticleSystem::NextUnit() {
    // xorshift32: small, fast and the same on every platform.
    uint32_t x = m_Run.random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_Run.random = x;
    // The top 24 bits over 2^24 fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(x >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const Quaternion rotation = transform().rotation();
    // The tangent grows without limit towards 90 degrees, hence the clamp at 89.
    const float cone = std::tan(std::clamp(m_ConeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
    for (int i = 0; i < count && static_cast<int>(m_Run.particles.size()) < m_MaxParticles; ++i) {
        const float angle = NextUnit() * 2.0f * Mathf::PI;
        // The root spreads directions evenly over the cone's disc: a quarter of the draws fall
        // within half the radius, which holds a quarter of the area.
        const float spread = std::sqrt(NextUnit()) * cone;
        const Vector3 local(std::cos(angle) * spread, std::sin(angle) * spread, 1.0f);
        Particle p;
        p.position = origin;
        p.velocity = rotation * local.normalized() * m_StartSpeed;
        p.lifetime = m_StartLifetime;
        p.size = m_StartSize;
        p.color = m_StartColor;
        m_Run.particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    if (!m_Run.particles.empty()) {
        const Vector3 gravity = gameObject().engine().System<PhysicsWorld>().gravity() * m_GravityModifier;
        for (size_t i = 0; i < m_Run.particles.size();) {
            Particle& p = m_Run.particles[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The last particle takes the dead one's place, so `i` stays put to step it next.
                // This does not keep the particles in order.
                p = m_Run.particles.back();
                m_Run.particles.pop_back();
                continue;
            }
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    }
    if (m_Run.emitting && !m_Run.playing) {
        m_Run.emitting = false;
    }
    if (!m_Run.emitting) {
        return;
    }
    if (m_Duration <= 0.0f) {
        // A burst: the whole count at once, and again every step while looping.
        if (m_Run.burstDue || m_Looping) {
            m_Run.particles.reserve(static_cast<size_t>(m_MaxParticles));
            Emit(m_EmissionCount);
        }
        m_Run.burstDue = false;
        m_Run.emitting = m_Looping;
        return;
    }
    m_Run.particles.reserve(static_cast<size_t>(m_MaxParticles));
    m_Run.cycleTime += dt;
    // A cycle that ends emits its remainder first. With 10 particles over 1 second, one step of
    // 2.25 seconds emits 10, 10 and then 2 of the third cycle.
    while (m_Run.emitting && m_Run.cycleTime >= m_Duration) {
        Emit(m_EmissionCount - m_Run.emitted);
        if (m_Looping) {
            m_Run.cycleTime -= m_Duration;
            m_Run.emitted = 0;
        } else {
            m_Run.emitting = false;
        }
    }
    if (m_Run.emitting) {
        const int due = static_cast<int>(static_cast<float>(m_EmissionCount) * m_Run.cycleTime / m_Duration);
        Emit(due - m_Run.emitted);
        // Lowering the emission count can bring `due` under `emitted`; Emit then does nothing, and
        // the maximum stops particles from being emitted twice. Those dropped at m_MaxParticles
        // count as emitted too.
        m_Run.emitted = std::max(m_Run.emitted, due);
    }
}

} // namespace kindling
