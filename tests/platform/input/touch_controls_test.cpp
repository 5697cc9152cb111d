/*
 * Presses touch controls by name and reads the result back as desktop input. A table loaded from
 * JSON names the key or axes behind a control, Touch sets them on the input layer, and after a
 * frame the layer's key edges and axis values are checked. The second test loads a table whose
 * three entries are all wrong and checks the reported lines and the empty result.
 */
#include "platform/data/data_folder.h"
#include "platform/input/input_layer.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kindling::test {
namespace {

class TouchControlsTest : public EngineTest {
protected:
    // Bound while the fixture is being constructed, which works because the EngineTest base is
    // built before this member.
    InputLayer& layer = engine().System<InputLayer>();
};

TEST_F(TouchControlsTest, TheShippedControlsPressTheDesktopKeysAndMoveTheDesktopAxes) {
    DataErrors errors;
    layer.touchControls().Load(DataFolder(SourceDataFolder()), layer, errors);
    ASSERT_EQ(errors.lines(), std::vector<std::string>{});
    const TouchControls& touch = layer.touchControls();
    ASSERT_NE(touch.Find("Jump Button"), nullptr);
    EXPECT_EQ(touch.At({0.9f, 0.7f}), touch.Find("Jump Button")) << "a button over the look area is on top";
    EXPECT_EQ(touch.At({0.5f, 0.2f}), touch.Find("Look Area"));
    EXPECT_EQ(touch.At({0.1f, 0.1f}), nullptr);

    EXPECT_TRUE(touch.Touch(layer, "Jump Button", true));
    // The y of 2.0 is past the stick's range on purpose and must read back as 1.0, while the x of
    // 0.5 passes through unchanged.
    EXPECT_TRUE(touch.Touch(layer, "Move Stick", true, {0.5f, 2.0f}));
    RunFrames(1);
    EXPECT_TRUE(layer.GetKeyDown(KeyCode::Space));
    EXPECT_EQ(layer.GetAxisRaw("Horizontal"), 0.5f);
    EXPECT_EQ(layer.GetAxisRaw("Vertical"), 1.0f) << "a deflection is held within -1..1";
    touch.Touch(layer, "Jump Button", false);
    touch.Touch(layer, "Move Stick", false);
    RunFrames(1);
    EXPECT_TRUE(layer.GetKeyUp(KeyCode::Space));
    EXPECT_EQ(layer.GetAxisRaw("Vertical"), 0.0f);
    // A name with no control behind it is refused through the return value.
    EXPECT_FALSE(touch.Touch(layer, "Fly Button", true));
}

TEST_F(TouchControlsTest, BadControlsAreLoadErrorsNamingTheirPlace) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "input");
    // The stream is a temporary, so it closes at the semicolon and the text is on disk before Load
    // opens the file.
    std::ofstream(folder / "input/touch_controls.json") << R"({"controls": [
        {"name": "Jump", "kind": "Button"},
        {"name": "Jump", "kind": "Button", "key": "Space"},
        {"name": "Stick", "kind": "Stick", "axisX": "Horizontal", "axisY": "Sideways"}]})";
    DataErrors errors;
    layer.touchControls().Load(DataFolder(folder.path()), layer, errors);
    // Loading goes on past the first bad entry. Entry 0 is refused for its missing key but its
    // name still counts as taken, which is why entry 1 is a duplicate although it has a key.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "data/input/touch_controls.json: controls[0].key: a button needs a key",
                                  "data/input/touch_controls.json: controls[1].name: duplicate control \"Jump\"",
                                  "data/input/touch_controls.json: controls[2].axisY: the touch-controls layer has "
                                  "no axis \"Sideways\"",
                              }));
    EXPECT_TRUE(layer.touchControls().controls().empty());
}

} // namespace
} // namespace kindling::test
