/*
 * Uses a lamp by hand in each mode, then one with no light assigned. Lamps are set up before the
 * first frame, which applies their starting state.
 */
#include "platform/render/light.h"
#include "support/engine_fixture.h"
#include "world/lamp.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

class LampTest : public EngineTest {};

TEST_F(LampTest, StartsAsTheDaySaysAndEachUseSwitchesTheLight) {
    // Each mode gets a new lamp in the same engine, so the error check after the loop covers all
    // three.
    for (const Lamp::Mode mode : {Lamp::Mode::TimeOfDay_Dependent, Lamp::Mode::Manual, Lamp::Mode::Both}) {
        SCOPED_TRACE(static_cast<int>(mode));
        GameObject& post = Make("Street Lamp");
        Light& light = Make("Bulb", &post).AddComponent<Light>();
        Lamp& lamp = post.AddComponent<Lamp>();
        lamp.m_Mode = mode;
        lamp.m_Light = &light;
        RunFrames(1);
        EXPECT_FALSE(lamp.State()) << "by day";
        lamp.OnInteract();
        EXPECT_TRUE(lamp.State());
        EXPECT_TRUE(light.enabled());
        lamp.OnInteract();
        EXPECT_FALSE(lamp.State());
    }
    EXPECT_TRUE(log().errors().empty());
}

TEST_F(LampTest, WithoutALightEachApplicationAndUseIsAnError) {
    Lamp& lamp = Make("Broken Lamp").AddComponent<Lamp>();
    RunFrames(1);
    lamp.OnInteract();
    EXPECT_FALSE(lamp.State());
    // The whole list is compared, so the frame and the use together must log exactly two lines.
    EXPECT_EQ(log().errors(), (std::vector<std::string>{"No Light component assigned to this Lamp!",
                                                        "No Light component assigned to this Lamp!"}));
}

} // namespace
} // namespace kindling::test
