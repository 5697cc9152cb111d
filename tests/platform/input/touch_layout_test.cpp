/*
 * Loads touch layouts from JSON text written to a temporary folder and checks both the controls
 * read and the errors listed. The layout belongs to the engine, so the second load in the test
 * starts from the state the first one left, and that is what lets it show that a failed load
 * changes nothing.
 */
#include "platform/data/data_folder.h"
#include "platform/input/touch_layout.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <filesystem>
#include <fstream>

namespace kindling::test {
namespace {

class TouchLayoutTest : public EngineTest {
protected:
    // Overwrites the folder's one layout file, loads it into the engine's TouchLayout and returns
    // the errors of this call alone, since the DataErrors is new each time. An empty list means
    // the text was accepted.
    std::vector<std::string> Load(const std::string& text) {
        std::filesystem::create_directories(m_Data / "input");
        std::ofstream(m_Data / "input/touch_controls.json") << text;
        DataErrors errors;
        engine().System<TouchLayout>().Load(DataFolder(m_Data.path()), errors);
        return errors.lines();
    }
    TemporaryFolder m_Data;
};

TEST_F(TouchLayoutTest, ControlsAreReadAndEveryBadOneNamedWithItsPlace) {
    EXPECT_EQ(Load(R"({"controls": [
        {"name": "Move", "kind": "Stick", "axisX": "Horizontal", "axisY": "Vertical", "anchor": [0.1, 0.2], "size": 0.3},
        {"name": "Jump", "key": "Space"}
    ]})"),
              std::vector<std::string>{});
    const auto& controls = engine().System<TouchLayout>().controls();
    // The second entry gives no kind, anchor or size and still counts as a good control.
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].kind, TouchControl::Kind::Stick);
    EXPECT_EQ(controls[0].anchor, Vector2(0.1f, 0.2f));
    EXPECT_EQ(controls[1].key, KeyCode::Space);

    // The lines do not follow the array: the unknown kind of entry 4 is listed ahead of entries 0
    // to 3. Entry 2 is reported for its y axis alone, so "Mouse X" is a known axis.
    EXPECT_EQ(
        Load(R"({"controls": [
        {"kind": "Button", "key": "E"},
        {"name": "Fire", "kind": "Button"},
        {"name": "Look", "kind": "Pad", "axisX": "Mouse X", "axisY": "Mouse Z"},
        {"name": "Big", "key": "R", "size": 2},
        {"name": "Odd", "kind": "Wheel", "key": "Q"}
    ]})"),
        (std::vector<std::string>{
            "data/input/touch_controls.json: controls[4].kind: unknown Kind \"Wheel\" (known: Button, Stick, Pad)",
            "data/input/touch_controls.json: controls[0]: a control needs a \"name\"",
            "data/input/touch_controls.json: controls[1]: a button needs a \"key\"",
            "data/input/touch_controls.json: controls[2].axisY: unknown axis \"Mouse Z\"",
            "data/input/touch_controls.json: controls[3].size: expected a size above 0 and at most 1",
        }));
    // Two is the count from the first load; the refused text had five entries.
    EXPECT_EQ(engine().System<TouchLayout>().controls().size(), 2u) << "a broken layout keeps the last good one";
}

} // namespace
} // namespace kindling::test
