// Broken copies of the shipped data folder, each run through the program as a user would run it: every problem is
// one line naming the file and the place, counted once, and nothing hangs, crashes or runs half-built.

#include "app/options.h"
#include "app/runner.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace kindling::test {
namespace {

namespace fs = std::filesystem;

/// The shipped player template with its vitals' fields replaced by `fields` (a JSON object's members).
std::string PlayerWith(const std::string& fields) {
    return R"({"templates": [{"name": "Male_Player", "tag": "Player", "layer": "Player", "components": [
        {"type": "PlayerEventHandler"},
        {"type": "PlayerVitals", "fields": {)" +
           fields + "}}]}]}";
}

// Creates the parent folders first, so a case can add a folder the copy lacks, and replaces a file
// that is already there. The unnamed stream closes at the end of the statement, so the text is
// written out before the run reads it.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// One row of the table: how to damage a copy of the data folder and what the run must then report.
// The defaults fit a refused run, so only a row that ends otherwise gives its last two members.
struct BrokenData {
    const char* what;
    // `outside` is an existing folder next to `data`, for links that must lead out of it.
    std::function<void(const fs::path& data, const fs::path& outside)> breakIt;
    /// The problem lines the run prints ("error: ..." and "warning: ..."), each exactly once, in order.
    std::vector<std::string> lines;
    int exitCode = 1;
    // Errors in other scenes are found as well: a row below expects one from City.json while it
    // asks for Startup.
    const char* scene = "Startup";
};

class HostileDataTest : public ::testing::Test {
protected:
    TemporaryFolder m_Folder;
};

// Damages a fresh copy of the shipped data for each row, runs the game on it and compares the
// whole list of problem lines with the row's.
TEST_F(HostileDataTest, EachProblemIsOneLineWithItsPlaceAndTheRunStops) {
    const std::string player = "data/templates/player.json: templates[0].components[1].fields.";
    const BrokenData cases[] = {
        {"a value of the wrong type",
         [](const fs::path& data, const fs::path&) {
             Write(data / "templates/player.json", PlayerWith(R"("m_JumpStaminaTake": "lots")"));
         },
         {"error: " + player + "m_JumpStaminaTake: expected number, not \"lots\""}},
        {"an unknown field",
         [](const fs::path& data, const fs::path&) {
             Write(data / "templates/player.json", PlayerWith(R"("m_Jump": 15)"));
         },
         {"error: " + player + "m_Jump: unknown field \"m_Jump\" of PlayerVitals"}},
        {"an unknown enumeration name",
         [](const fs::path& data, const fs::path&) {
             Write(data / "templates/player.json", PlayerWith(R"("m_HungerDepletion": {"m_DepleterType": "hungr"})"));
         },
         {"error: " + player +
          "m_HungerDepletion.m_DepleterType: unknown DepleterType \"hungr\" (known: hunger, thirst)"}},
        {"an asset name that climbs out",
         [](const fs::path& data, const fs::path&) {
             Write(data / "templates/player.json",
                   PlayerWith(R"("m_BreathingHeavyAudio": {"m_Sounds": ["../../etc/passwd"]})"));
         },
         {"error: " + player + "m_BreathingHeavyAudio.m_Sounds[0]: unknown AudioClip \"../../etc/passwd\""}},
        {"a template that contains itself",
         [](const fs::path& data, const fs::path&) {
             // The shortest loop, a template as its own child; the report names no chain, unlike
             // the loop of two below.
             Write(data / "templates/loop.json",
                   R"({"templates": [{"name": "Loop", "children": [{"template": "Loop"}]}]})");
         },
         {"error: data/templates/loop.json: templates[0]: template \"Loop\" contains itself"}},
        {"two templates that contain each other",
         [](const fs::path& data, const fs::path&) {
             // Both templates are part of the loop, yet one line is expected, placed at A, with
             // the chain from A through B back to A.
             Write(data / "templates/loop.json", R"({"templates": [
                 {"name": "B", "children": [{"template": "A"}]},
                 {"name": "A", "children": [{"template": "B"}]}]})");
         },
         {"error: data/templates/loop.json: templates[1]: template \"A\" contains itself (\"A\" -> \"B\" -> \"A\")"}},
        {"a number too large for the file format",
         [](const fs::path& data, const fs::path&) {
             Write(data / "templates/player.json", PlayerWith("\n\"m_JumpStaminaTake\": 1e400"));
         },
         {"error: data/templates/player.json: line 4, column 26: templates[0].components[1].fields.m_JumpStaminaTake: "
          "number overflow parsing '1e400'",
          // the file is not read at all, so its template is missing where it is used
          "error: data/scenes/City.json: objects[9].template: unknown template \"Male_Player\""}},
        {"a FIFO where a table is expected, and one among other files",
         [](const fs::path& data, const fs::path&) {
             // Opening a FIFO to read waits for a writer, and none comes here, so a loader that
             // opened one would hang. ASSERT_EQ returns from the lambda alone; the loop still goes
             // on to run the game.
             ASSERT_EQ(::mkfifo((data / "templates/waiting.json").c_str(), 0600), 0);
             fs::create_directories(data / "items");
             // The name has no .json ending, and still a line is expected for it.
             ASSERT_EQ(::mkfifo((data / "items/pipe").c_str(), 0600), 0);
             // mkfifo fails on a name that exists, so the shipped table is removed first. Without
             // that table the layer names are unknown, which brings the long list of layer errors
             // below.
             fs::remove(data / "layers.json");
             ASSERT_EQ(::mkfifo((data / "layers.json").c_str(), 0600), 0);
         },
         {"error: data/layers.json: not a regular file (a FIFO, device or socket); it is not read",
          "error: data/templates/waiting.json: not a regular file (a FIFO, device or socket); it is not read",
          "error: data/items/pipe: not a regular file (a FIFO, device or socket); it is not read",
          // without the layer names
          "error: data/templates/creatures.json: templates[0].layer: unknown layer \"Creature\"",
          "error: data/templates/creatures.json: templates[0].children[0].layer: unknown layer \"Hitbox\"",
          "error: data/templates/creatures.json: templates[0].children[0].children[1].layer: unknown layer \"Hitbox\"",
          "error: data/templates/creatures.json: templates[0].components[7].fields.m_Detection.m_ObstacleMask: unknown "
          "layers \"Building\", \"Ground\"",
          "error: data/templates/creatures.json: "
          "templates[0].components[7].fields.m_Detection.m_ObstacleMask_Obstacle: unknown layers \"Ground\"",
          "error: data/templates/creatures.json: templates[0].components[7].fields.m_Detection.m_SpotMask: unknown "
          "layers \"Player\"",
          "error: data/templates/creatures.json: templates[0].components[7].fields.m_Detection.m_SpotMask_Obstacle: "
          "unknown layers \"Building\"",
          "error: data/templates/creatures.json: templates[1].layer: unknown layer \"Creature\"",
          "error: data/templates/creatures.json: templates[1].children[0].layer: unknown layer \"Hitbox\"",
          "error: data/templates/creatures.json: templates[1].children[0].children[1].layer: unknown layer \"Hitbox\"",
          "error: data/templates/creatures.json: templates[1].components[7].fields.m_Detection.m_ObstacleMask: unknown "
          "layers \"Building\", \"Ground\"",
          "error: data/templates/creatures.json: "
          "templates[1].components[7].fields.m_Detection.m_ObstacleMask_Obstacle: unknown layers \"Ground\"",
          "error: data/templates/creatures.json: templates[1].components[7].fields.m_Detection.m_SpotMask: unknown "
          "layers \"Player\"",
          "error: data/templates/creatures.json: templates[1].components[7].fields.m_Detection.m_SpotMask_Obstacle: "
          "unknown layers \"Building\"",
          "error: data/templates/creatures.json: templates[2].layer: unknown layer \"Creature\"",
          "error: data/templates/creatures.json: templates[2].children[0].layer: unknown layer \"Hitbox\"",
          "error: data/templates/creatures.json: templates[2].children[0].children[1].layer: unknown layer \"Hitbox\"",
          "error: data/templates/player.json: templates[0].layer: unknown layer \"Player\"",
          "error: data/templates/player.json: templates[0].components[5].fields.m_LayerMask: unknown layers "
          "\"Hitbox\", \"Building\", \"Creature\", \"Ground\"",
          "error: data/templates/world.json: templates[1].layer: unknown layer \"Ladder\"",
          "error: data/scenes/City.json: objects[1].layer: unknown layer \"Ground\""}},
        {"a malformed mesh",
         [](const fs::path& data, const fs::path&) {
             // With a single vertex only index 0 is valid, so the 1 at position 2 is the entry to
             // report.
             Write(data / "assets.json",
                   R"({"Mesh": [{"name": "Ramp", "vertices": [[0, 0, 0]], "triangles": [0, 0, 1]}]})");
         },
         {"error: data/assets.json: Mesh[0]: Mesh \"Ramp\": triangles[2] names no vertex"}},
        {"a malformed terrain",
         [](const fs::path& data, const fs::path&) {
             // Resolution 2 asks for 2 × 2 = 4 heights, and three are given.
             Write(data / "assets.json",
                   R"({"TerrainData": [{"name": "Hill", "resolution": 2, "size": [1, 1, 1], "heights": [0, 0, 0]}]})");
         },
         {"error: data/assets.json: TerrainData[0]: TerrainData \"Hill\": expected a list \"heights\" of resolution "
          "× resolution (4) numbers"}},
        {"a folder link and a templates subfolder",
         [](const fs::path& data, const fs::path& outside) {
             // The target must exist for the link to count as one to a folder.
             fs::create_directories(outside / "more");
             fs::create_directory_symlink(outside / "more", data / "more");
             // The file in the subfolder is well formed, so its place alone is the problem, and
             // the line names the folder, not the file.
             Write(data / "templates/extra/tree.json", R"({"templates": [{"name": "Tree"}]})");
         },
         {"error: data/more: a link to a folder is not followed (put the files themselves here)",
          "error: data/templates/extra: a folder here is not read (only the .json files directly in data/templates "
          "are)"}},
        {"a file link that leads outside",
         [](const fs::path& data, const fs::path& outside) {
             // The target holds valid JSON, so only where the link leads can be the cause of the
             // error.
             Write(outside / "secret.json", "{}");
             fs::create_symlink(outside / "secret.json", data / "templates/secret.json");
         },
         {"error: data/templates/secret.json: the path leads outside the data folder"}},
        {"a day of no length",
         [](const fs::path& data, const fs::path&) {
             std::ifstream in(data / "scenes/City.json");
             std::stringstream text;
             text << in.rdbuf();
             std::string city = text.str();
             const std::string from = "\"m_DayLength\": 1800";
             // If the scene no longer holds this exact text, find gives npos and replace throws
             // std::out_of_range, so the case cannot pass on unchanged data.
             city.replace(city.find(from), from.size(), "\"m_DayLength\": 0");
             Write(data / "scenes/City.json", city);
         },
         {"warning: Sky on \"Sky\": a day length of 0 s is not above 0; the day lasts the default 1800 s"},
         0,
         "City"},
    };
    for (const BrokenData& c : cases) {
        SCOPED_TRACE(c.what);
        // The row's index names its folder, so no row sees another's files. `c` must stay a
        // reference: the subtraction needs the address of the element in `cases`.
        const fs::path root = m_Folder / std::to_string(&c - cases);
        const fs::path data = root / "data";
        fs::create_directories(root / "outside");
        fs::copy(SourceDataFolder(), data, fs::copy_options::recursive);
        c.breakIt(data, root / "outside");

        RunOptions options;
        options.dataFolder = data.string();
        options.saveFolder = (root / "save").string();
        options.prefsFolder = (root / "prefs").string();
        options.scene = c.scene;
        options.frames = 2;
        options.statusInterval = 0.0f;
        options.quiet = true;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunGame(options, out, err), c.exitCode);

        std::vector<std::string> problems;
        std::string last;
        std::istringstream lines(err.str());
        // Lines that start with "kindling: " go to `last`, each replacing the one before; the
        // others are appended. emplace_back returns a reference to the new string, so either
        // branch can be assigned to.
        for (std::string line; std::getline(lines, line);) {
            (line.starts_with("kindling: ") ? last : problems.emplace_back()) = line;
        }
        // Comparing the lists whole catches a missing, repeated, extra or misplaced line.
        EXPECT_EQ(problems, c.lines);
        // The closing line counts the errors, so a refused row must list errors only: the 1e400
        // row with its two lines ends in "has 2 errors".
        if (c.exitCode == 1) {
            EXPECT_EQ(last, "kindling: the designer data in \"" + options.dataFolder + "\" has " +
                                std::to_string(c.lines.size()) + (c.lines.size() == 1 ? " error" : " errors"));
            EXPECT_EQ(out.str(), "") << "nothing runs half-built";
        } else {
            EXPECT_THAT(out.str(), ::testing::HasSubstr("summary: frames=2 "));
        }
    }
}

} // namespace
} // namespace kindling::test
