/*
 * The tests cover a particle system's cycle of playing, fading and stopping, and a directional
 * light that follows the sky's clock. Engine frames move the play time on, while particles are
 * emitted and moved only when the render system prepares a picture. Tests that count particles
 * therefore need both calls for each frame, and headless ones show that a play ends on time
 * without any particle.
 */
#include "platform/data/component_registry.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/sun.h"
#include "platform/sky/sky.h"
#include "support/engine_fixture.h"

#include <nlohmann/json.hpp>

namespace kindling::test {
namespace {

class EffectsTest : public EngineTest {
protected:
    RenderSystem& render() { return engine().System<RenderSystem>(); }
    /// Frames as a window draws them: each engine frame, then what the picture needs.
    void RunDrawnSeconds(float seconds) {
        // The small allowance keeps a sum of frame times that lands just short of the target from
        // costing an extra frame.
        const double until = engine().time().timeAsDouble() + seconds - 1e-6;
        do {
            RunFrames(1);
            render().PrepareFrame();
        } while (engine().time().timeAsDouble() < until);
    }
    /// A particle system built from designer fields, as a template would.
    ParticleSystem& MakeEffect(const char* fields) {
        GameObject& go = Make("Sparks");
        go.transform().SetPosition({1, 2, 3});
        const RegisteredComponent* type = engine().System<ComponentRegistry>().Find("ParticleSystem");
        ParticleSystem& system = go.AddComponent<ParticleSystem>();
        DataErrors errors;
        FieldReadContext context{errors};
        type->fields->ReadObject(system, nlohmann::json::parse(fields), context, DataPlace("test"), "ParticleSystem");
        EXPECT_TRUE(errors.empty());
        return system;
    }
};

TEST_F(EffectsTest, APlayEmitsItsCountOverItsDurationAndEndsWithItsLastParticle) {
    ParticleSystem& sparks =
        MakeEffect(R"({"m_Duration": 0.5, "m_EmissionCount": 10, "m_StartLifetime": 0.25, "m_PlayOnAwake": false})");
    RunFrames(2);
    EXPECT_FALSE(sparks.isPlaying());
    EXPECT_TRUE(render().particlePlays().empty());

    sparks.Play();
    // The play is on record as soon as Play returns, with the object's name and position at that
    // moment.
    ASSERT_EQ(render().particlePlays().size(), 1u);
    EXPECT_EQ(render().particlePlays()[0].object, "Sparks");
    EXPECT_EQ(render().particlePlays()[0].position, Vector3(1, 2, 3));
    EXPECT_TRUE(sparks.isPlaying());
    RunDrawnSeconds(0.25f);
    // Half the cycle: half the particles, none yet old enough to die.
    EXPECT_NEAR(sparks.particleCount(), 5, 1);
    // At about 0.55 s emission is over, but the last particles, born near 0.5 s, live until about
    // 0.75 s and keep the effect playing.
    RunDrawnSeconds(0.3f);
    EXPECT_FALSE(sparks.isEmitting());
    EXPECT_TRUE(sparks.isPlaying());
    RunDrawnSeconds(0.3f);
    EXPECT_FALSE(sparks.IsAlive());
    EXPECT_FALSE(sparks.isPlaying());

    // A paused game pauses the effect.
    sparks.Play();
    RunDrawnSeconds(0.1f);
    const int count = sparks.particleCount();
    engine().time().SetTimeScale(0.0f);
    // Counted in frames because game time stands still at a scale of 0, and RunDrawnSeconds would
    // wait for it forever.
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        render().PrepareFrame();
    }
    EXPECT_EQ(sparks.particleCount(), count);
    EXPECT_TRUE(sparks.isPlaying());

    // Headless frames move no particle, yet the effect plays and ends on the same clock.
    engine().time().SetTimeScale(1.0f);
    sparks.Clear();
    sparks.Play();
    // The play should end at 0.5 + 0.25 = 0.75 s, so it still runs at 0.7 s and is over at 0.8 s.
    // Had the 0.1 s played before the pause counted, it would have ended by the first check.
    RunSeconds(0.7f);
    EXPECT_TRUE(sparks.isPlaying());
    EXPECT_EQ(sparks.particleCount(), 0);
    RunSeconds(0.1f);
    EXPECT_FALSE(sparks.isPlaying());
}

TEST_F(EffectsTest, StopEndsEmissionAndLoopsRunUntilStopped) {
    ParticleSystem& smoke = MakeEffect(R"({"m_Duration": 0.2, "m_Looping": true, "m_EmissionCount": 4,
        "m_StartLifetime": 0.1, "m_StartSpeed": 1})");
    RunFrames(1);
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_EQ(render().particlePlays().size(), 1u);
    // Five cycles of 0.2 s, so without looping the effect would be long over.
    RunDrawnSeconds(1.0f);
    EXPECT_TRUE(smoke.isPlaying());
    EXPECT_GT(smoke.particleCount(), 0);
    // Particles fly along the object's forward axis within the cone.
    for (const Particle& p : smoke.particles()) {
        // The object is not rotated, so forward is +Z; at speed 1 a z above 0.8 keeps the
        // direction within about 37 degrees of it.
        EXPECT_GT(p.velocity.z, 0.8f);
    }
    smoke.Stop();
    EXPECT_FALSE(smoke.isPlaying());
    // Stop leaves living particles to finish; 0.2 s is more than their lifetime of 0.1 s.
    RunDrawnSeconds(0.2f);
    EXPECT_FALSE(smoke.IsAlive());
}

TEST_F(EffectsTest, PlayAndStopReachTheSystemsBelow) {
    ParticleSystem& fire = MakeEffect(R"({"m_PlayOnAwake": false, "m_Duration": 0})");
    GameObject& child = Make("Embers", &fire.gameObject());
    ParticleSystem& embers = child.AddComponent<ParticleSystem>();
    RunFrames(1);
    // The child started by itself on awake. Stopping it alone means that only the parent's Play
    // can make it play again.
    embers.Stop(false);
    fire.Play();
    EXPECT_TRUE(fire.isPlaying());
    EXPECT_TRUE(embers.isPlaying());
    render().PrepareFrame();
    EXPECT_EQ(fire.particleCount(), 10); // a duration of 0 emits the whole count at once
    fire.Play(false);
    EXPECT_EQ(render().particlePlays().size(), 4u); // embers on awake, both, then fire alone
    fire.Stop();
    EXPECT_FALSE(embers.isPlaying());
}

TEST_F(EffectsTest, TheSunFollowsTheSkysHours) {
    Sky& sky = Make("Sky").AddComponent<Sky>();
    // Holds the clock still, so the frame run for each case does not move the hour away from the
    // one set.
    sky.SetProgressTime(false);
    GameObject& sunObject = Make("Sun");
    Light& light = sunObject.AddComponent<Light>();
    light.SetType(LightType::Directional);
    Sun& sun = sunObject.AddComponent<Sun>();
    struct Case {
        int hour;
        bool up;
        bool fromEast;
    };
    for (const Case c : {Case{8, true, true}, Case{12, true, false}, Case{16, true, false}, Case{0, false, false}}) {
        SCOPED_TRACE(c.hour);
        sky.SetDateTime(DateTime::Make(2000, 1, 1, c.hour));
        // The light and sky settings are read only after a frame and a prepared picture, so they
        // match the new hour.
        RunFrames(1);
        render().PrepareFrame();
        const Vector3 toSun = sun.SunDirectionAt(sky.hourOfDay());
        EXPECT_EQ(toSun.y > 0.0f, c.up);
        // The light always falls downwards, from the sun by day and from the moon by night.
        EXPECT_LT(sunObject.transform().forward().y, 0.0f);
        if (c.up) {
            EXPECT_GT(light.intensity(), 0.8f);
            EXPECT_EQ(render().settings().skyColor.b > 0.8f, true);
        } else {
            EXPECT_LT(light.intensity(), 0.2f);
            EXPECT_LT(render().settings().skyColor.b, 0.2f);
        }
        if (c.fromEast) {
            // Undoing the turn of -30 degrees lines the sun's path up with the X axis, where east
            // is positive.
            EXPECT_GT((Quaternion::Inverse(Quaternion::Euler(0, -30, 0)) * toSun).x, 0.0f);
        }
    }
    // The sun peaks at 55 degrees at noon and crosses the horizon at 6 and 18 hours.
    EXPECT_NEAR(sun.ElevationAt(12.0f), 55.0f, 1e-3f);
    EXPECT_NEAR(sun.ElevationAt(6.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(sun.ElevationAt(18.0f), 0.0f, 1e-3f);
}

} // namespace
} // namespace kindling::test
