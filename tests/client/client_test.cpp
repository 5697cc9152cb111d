#include "client/client_app.h"
#include "client/client_options.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <sstream>

namespace kindling::test {
namespace {

TEST(ClientOptions, TakeTheProgramsOptionsAndTheWindowsOwn) {
    const ClientParseResult parsed = ParseClientOptions(
        {"--scene", "City", "--size", "640x360", "--fullscreen", "--seed", "7", "--screenshot", "city.png"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.run.scene, "City");
    EXPECT_EQ(parsed.options.run.seed, 7u);
    EXPECT_EQ(parsed.options.width, 640);
    EXPECT_EQ(parsed.options.height, 360);
    EXPECT_TRUE(parsed.options.fullscreen);
    EXPECT_EQ(parsed.options.screenshot, "city.png");
    EXPECT_EQ(parsed.options.run.frames, 60) << "a screenshot is taken after 60 frames unless told otherwise";

    struct Bad {
        std::vector<std::string> arguments;
        const char* error;
    };
    for (const Bad& bad : std::vector<Bad>{
             {{"--size", "640"}, "--size takes WIDTHxHEIGHT in pixels, each 64 to 16384, not \"640\""},
             {{"--size", "10x10"}, "--size takes WIDTHxHEIGHT in pixels, each 64 to 16384, not \"10x10\""},
             {{"--size", "640x360x2"}, "--size takes WIDTHxHEIGHT in pixels, each 64 to 16384, not \"640x360x2\""},
             {{"--screenshot"}, "option --screenshot needs a file"},
             {{"--frames", "-1"}, "--frames takes a whole number of at least 0, not \"-1\""},
             {{"--window"}, "unknown option \"--window\" (see kindling-client --help)"},
         }) {
        SCOPED_TRACE(bad.error);
        EXPECT_EQ(ParseClientOptions(bad.arguments).error, bad.error);
    }
}

/// The colour at a pixel of an RGB picture, from the top left.
struct Pixel {
    int r, g, b;
};
Pixel At(const unsigned char* picture, int width, int x, int y) {
    const unsigned char* p =
        picture + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {p[0], p[1], p[2]};
}
void ExpectColour(Pixel actual, Pixel expected, int tolerance, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// The shipped City drawn off screen through the player's eyes at eight in the morning: the sky above, the barrier
// across the middle of the view lit by the sun behind the player, and the plaza's paving below it.
TEST(ClientScreenshot, TheCityShowsTheSkyTheBarrierAndTheGround) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TemporaryFolder folder;
    ClientOptions options;
    options.run.scene = "City";
    options.run.frames = 30;
    options.run.statusInterval = 0.0f;
    options.run.dataFolder = SourceDataFolder();
    options.run.saveFolder = folder / "save";
    options.run.prefsFolder = folder / "prefs";
    options.width = 320;
    options.height = 180;
    options.screenshot = folder / "city.png";
    std::ostringstream out, err;
    ASSERT_EQ(RunClient(options, out, err), 0) << err.str();

    int width = 0, height = 0, channels = 0;
    unsigned char* picture = stbi_load(options.screenshot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 180);
    // The render settings' day sky, (0.52, 0.72, 0.92).
    ExpectColour(At(picture, width, 160, 2), {133, 184, 235}, 3, "sky at the top");
    // Concrete (0.78, 0.76, 0.72) under the day ambient (0.3, 0.32, 0.36) and the sun (0.85 of (1, 0.96, 0.88))
    // falling on the barrier's face at cos = 0.866.
    ExpectColour(At(picture, width, 160, 95), {206, 199, 185}, 6, "the barrier in the middle of the view");
    // Below it, the paving seen from above under a low sun: grey, darker than the barrier.
    const Pixel ground = At(picture, width, 160, 175);
    EXPECT_LT(ground.r, 160);
    EXPECT_NEAR(ground.r, ground.b, 20);
    EXPECT_GT(ground.r, 60);
    stbi_image_free(picture);
}

} // namespace
} // namespace kindling::test
