// The shipped crafting script played through the program in the City: materials gathered from the heaps, an arrow
// quick-crafted from the inventory, two metal axes ordered at the Tool Table with one cancelled, the other paid into
// the bench's output, and a technology researched, all read back from the status lines.

#include "app/options.h"
#include "app/runner.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace kindling::test {
namespace {

/// The status line printed at `t` ("12.00").
std::string LineAt(const std::string& output, const std::string& t) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[t=" + t + "s ", 0) == 0) {
            return line;
        }
    }
    return "";
}

/// The value of ` key=` in the line: up to the closing ")" or '"' when it starts with one of "(" and '"', else up to
/// the next space.
std::string Value(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + key.size() + 2;
    const size_t end = line[start] == '('   ? line.find(')', start) + 1
                       : line[start] == '"' ? line.find('"', start + 1) + 1
                                            : line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(CityCraftingScript, TheShippedScriptPlaysTheWholeCraftingRoad) {
    TemporaryFolder folder;
    RunOptions options;
    options.dataFolder = SourceDataFolder();
    options.prefsFolder = folder / "prefs";
    options.saveFolder = folder / "save";
    options.scene = "City";
    options.inputScript = SourceDataFolder() + "/scripts/crafting.txt";
    options.statusInterval = 0.5f;
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    const std::string output = out.str();
    EXPECT_THAT(err.str(), ::testing::Not(::testing::HasSubstr("the click is skipped")))
        << "every click found its element";
    EXPECT_THAT(output, ::testing::HasSubstr("quit=yes"));
    EXPECT_THAT(err.str(), ::testing::Not(::testing::HasSubstr("error: "))) << "the HUD hidden by the research screen "
                                                                               "keeps its refresh for later";

    // Gathered from the three heaps, the inventory open.
    const std::string gathered = LineAt(output, "4.50");
    EXPECT_EQ(Value(gathered, "inventory"), "Normal") << gathered;
    EXPECT_THAT(Value(gathered, "items"), ::testing::HasSubstr("Wood 30, Stone 10, Metal Bar 10"));
    EXPECT_EQ(Value(gathered, "crafted"), "");

    // The quick-crafted arrow: 2 wood and 1 stone spent, the statistic counts it.
    const std::string arrow = LineAt(output, "7.00");
    EXPECT_THAT(Value(arrow, "items"), ::testing::HasSubstr("Wood 28, Stone 9, Metal Bar 10, Arrow 1")) << arrow;
    EXPECT_EQ(Value(arrow, "crafted"), "1");

    // Two metal axes queued at the Tool Table, each 10 wood and 5 metal bars.
    const std::string ordered = LineAt(output, "11.00");
    EXPECT_EQ(Value(ordered, "bench"), "\"Tool Table\"") << ordered;
    EXPECT_EQ(Value(ordered, "queue"), "2");
    EXPECT_THAT(Value(ordered, "items"), ::testing::HasSubstr("Wood 8, Stone 9, Arrow 1"));
    EXPECT_THAT(Value(ordered, "items"), ::testing::Not(::testing::HasSubstr("Metal Bar")));

    // The waiting one cancelled: its ingredients come back in full.
    const std::string cancelled = LineAt(output, "12.00");
    EXPECT_EQ(Value(cancelled, "queue"), "1") << cancelled;
    EXPECT_THAT(Value(cancelled, "items"), ::testing::HasSubstr("Wood 18, Stone 9, Metal Bar 5, Arrow 1"));
    EXPECT_EQ(Value(cancelled, "output"), "()");

    // The other paid out into the bench's output after its eight seconds.
    const std::string paid = LineAt(output, "18.50");
    EXPECT_EQ(Value(paid, "queue"), "0") << paid;
    EXPECT_EQ(Value(paid, "output"), "(Metal Axe 1)");

    // The research table: the screen opens, "Axe Mastery 1" is researched for 10 wood and 5 stone, the screen closes.
    const std::string researched = LineAt(output, "24.50");
    EXPECT_EQ(Value(researched, "research"), "open") << researched;
    EXPECT_EQ(Value(researched, "researched"), "(\"Axe Mastery 1\")");
    const std::string last = LineAt(output, "25.50");
    EXPECT_EQ(Value(last, "research"), "") << last;
    EXPECT_EQ(Value(last, "researched"), "(\"Axe Mastery 1\")");
    EXPECT_EQ(Value(last, "crafted"), "1") << "bench orders are not quick crafts";
}

} // namespace
} // namespace kindling::test
