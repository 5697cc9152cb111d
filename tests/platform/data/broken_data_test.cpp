/*
 * Feeds broken designer data to the scene and template loaders and compares the exact error lines.
 * Texts go through AddScene or AddTemplates of the fixture, which parse, add and then check
 * everything added so far; the returned lines name the file and the path to the fault inside it.
 * The scene cases also check that the log has the same line and that no object is left. The last
 * test works on real files in a temporary folder and needs no engine.
 */
#include "data_fixture.h"
#include <filesystem>
#include <fstream>

namespace kindling::test {
namespace {

using BrokenDataTest = DataTest;

/// A scene whose one object carries a Sampler with the given field values.
std::string SamplerScene(const std::string& fields) {
    // The field text is pasted in as raw JSON, so it must be a whole object. Holder comes last and
    // is therefore objects[3]. The others are there to be referred to: Plain has no Sampler, and
    // the two Twins make that name ambiguous.
    return R"({"name": "s", "objects": [{"name": "Plain"}, {"name": "Twin"}, {"name": "Twin"},
        {"name": "Holder", "components": [{"type": "Sampler", "fields": )" +
           fields + "}]}]}";
}

// A fault must give exactly one line, so each text holds a single mistake and is otherwise valid.
TEST_F(BrokenDataTest, EveryBrokenFileGivesItsErrorLineAndBuildsNothing) {
    ASSERT_EQ(AddTemplates(R"({"templates": [{"name": "Crate", "components": [{"type": "Sampler"}]}]})"),
              std::vector<std::string>{});
    // Shared start of the lines for cases built by SamplerScene: Holder is objects[3] and its
    // Sampler is its only component.
    const std::string at = "data/scenes/s.json: objects[3].components[0].fields.";
    struct Case {
        std::string text;
        std::string error;
    };
    // Some cases sit just past a rule. 300 is a whole number but m_Small is a uint8_t, which ends
    // at 255; 1e300 is a valid double but too large for a float; Mood 2 lies between Calm (0) and
    // Angry (3) but is neither. Plain exists but lacks the Sampler that m_Partner needs. In the
    // syntax error, column 14 of the second line is the comma right after the opening bracket,
    // counting from 1 and with the leading space included.
    const std::vector<Case> cases = {
        {R"({"name": "s", "objects": [{"components": [{"type": "Flaot"}]}]})",
         "data/scenes/s.json: objects[0].components[0].type: unknown component \"Flaot\""},
        {R"({"name": "s", "objects": [{"components": [{"fields": {}}]}]})",
         "data/scenes/s.json: objects[0].components[0]: a component needs a \"type\""},
        {SamplerScene(R"({"m_Sped": 1})"), at + "m_Sped: unknown field \"m_Sped\" of Sampler"},
        {SamplerScene(R"({"m_Speed": "fast"})"), at + "m_Speed: expected number, not \"fast\""},
        {SamplerScene(R"({"m_Count": 1.5})"), at + "m_Count: expected whole number, not 1.5"},
        {SamplerScene(R"({"m_Small": 300})"), at + "m_Small: the number 300 is out of range"},
        {SamplerScene(R"({"m_Speed": 1e300})"), at + "m_Speed: the number 1e+300 is out of range"},
        {SamplerScene(R"({"m_Flag": 1})"), at + "m_Flag: expected bool, not 1"},
        {SamplerScene(R"({"m_Mood": "Sad"})"), at + "m_Mood: unknown Mood \"Sad\" (known: Calm, Angry)"},
        {SamplerScene(R"({"m_Mood": 2})"), at + "m_Mood: unknown Mood 2 (known: Calm, Angry)"},
        {SamplerScene(R"({"m_Offset": [1, 2]})"), at + "m_Offset: expected Vector3, not [1,2]"},
        {SamplerScene(R"({"m_Tint": "#12345"})"), at + "m_Tint: expected Color, not \"#12345\""},
        {SamplerScene(R"({"m_Curve": [[1, 0], [0, 1]]})"), at + "m_Curve: key 1: keys must be in increasing time"},
        {SamplerScene(R"({"m_Weights": [1, "x"]})"), at + "m_Weights[1]: expected number, not \"x\""},
        {SamplerScene(R"({"m_Drops": [{"m_Itm": "Wood"}]})"), at + "m_Drops[0].m_Itm: unknown field \"m_Itm\" of Drop"},
        {SamplerScene(R"({"m_Main": {"m_Marker": "Ghost"}})"), at + "m_Main.m_Marker: no object \"Ghost\""},
        {SamplerScene(R"({"m_Target": "Twin"})"), at + "m_Target: \"Twin\" names more than one object"},
        {SamplerScene(R"({"m_Partner": "Plain"})"), at + "m_Partner: \"Plain\" has no Sampler"},
        {SamplerScene(R"({"m_Points": ["Holder", "Holder/Arm"]})"), at + "m_Points[1]: no object \"Holder/Arm\""},
        {SamplerScene(R"({"m_Spawn": "Barrel"})"), at + "m_Spawn: unknown template \"Barrel\""},
        {SamplerScene(R"({"m_Sound": "Boom"})"), at + "m_Sound: unknown AudioClip \"Boom\""},
        {R"({"name": "s", "objects": [{"template": "Barrel"}]})",
         "data/scenes/s.json: objects[0].template: unknown template \"Barrel\""},
        {R"({"name": "s", "objects": [{"template": "Crate", "components": []}]})",
         "data/scenes/s.json: objects[0].components: unknown key \"components\" (a template instance changes "
         "components by \"overrides\")"},
        {R"({"name": "s", "objects": [{"template": "Crate", "overrides": [{"component": "Marker", "fields": {}}]}]})",
         "data/scenes/s.json: objects[0].overrides[0].component: \"Crate\" has no Marker"},
        {R"({"name": "s", "objects": [{"template": "Crate", "overrides": [{"path": "Lid", "component": "Sampler",
            "fields": {}}]}]})",
         "data/scenes/s.json: objects[0].overrides[0].path: no object \"Lid\" in the instance"},
        {R"({"name": "s", "objects": [{"name": "A", "layer": "Lava"}]})",
         "data/scenes/s.json: objects[0].layer: unknown layer \"Lava\""},
        {R"({"name": "s", "objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})",
         "data/scenes/s.json: objects[0].children[0].persistent: only a root object of a scene can be kept across "
         "scene loads"},
        {R"({"name": "s", "objects": [{"name": "A", "colour": "red"}]})",
         "data/scenes/s.json: objects[0].colour: unknown key \"colour\""},
        {R"({"name": "s", "objects": {}})", "data/scenes/s.json: objects: expected a list of objects"},
        {R"({"objects": []})", "data/scenes/s.json: a scene needs a \"name\""},
        {R"({"name": "s", "objects": [{"name": "A", "name": "B"}]})",
         "data/scenes/s.json: objects[0]: key \"name\" is given twice"},
        {"{\"name\": \"s\",\n \"objects\": [,]}",
         "data/scenes/s.json: line 2, column 14: syntax error while parsing value - unexpected ','; expected '[', "
         "'{', or a literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets a new engine, so scenes and errors of earlier cases can not add lines. It
        // starts without the sample components, the "Chop" asset and the Crate template, which is
        // why the set-up of the fixture is repeated here.
        RestartEngine();
        ComponentRegistry& registry = engine().System<ComponentRegistry>();
        registry.Register<Sampler>();
        registry.Register<Marker>();
        engine().System<AssetCatalog>().Add("AudioClip", "Chop");
        ASSERT_EQ(AddTemplates(R"({"templates": [{"name": "Crate", "components": [{"type": "Sampler"}]}]})"),
                  std::vector<std::string>{});
        // Comparing the whole list also shows that one fault does not bring further errors with
        // it.
        EXPECT_EQ(AddScene(c.text), std::vector<std::string>{c.error});
        EXPECT_EQ(log().errors(), std::vector<std::string>{c.error}) << "each error is logged once, as it stands";
        // A frame is run before looking at the roots, so that objects still waiting to be removed
        // or started would show in the right state.
        RunFrames(1);
        EXPECT_TRUE(engine().roots().empty()) << "the trial build leaves nothing behind";
        log().Clear();
    }
}

TEST_F(BrokenDataTest, NamesThatMustBeUniqueAndTemplatesThatContainThemselves) {
    // The template is reported as containing itself, but it stays in the library, which the next
    // step relies on.
    EXPECT_EQ(AddTemplates(R"({"templates": [{"name": "Loop", "children": [{"template": "Loop"}]}]})"),
              std::vector<std::string>{"data/templates/t.json: templates[0]: template \"Loop\" contains itself"});
    // Two lines come back although this file has one fault. Adding the document finds the
    // duplicate name first; the check then goes over the whole library again and repeats the error
    // of t.json. The line names where the first "Loop" was defined, and that one is kept.
    EXPECT_EQ(AddTemplates(R"({"templates": [{"name": "Loop"}]})", "data/templates/u.json"),
              (std::vector<std::string>{"data/templates/u.json: templates[0].name: duplicate template \"Loop\" (first "
                                        "in data/templates/t.json: templates[0])",
                                        "data/templates/t.json: templates[0]: template \"Loop\" contains itself"}));
    // An empty list of objects is a valid scene. It goes to the default file s.json, which the
    // duplicate error then names as the first place.
    EXPECT_EQ(AddScene(R"({"name": "City", "objects": []})"), std::vector<std::string>{});
    EXPECT_EQ(AddScene(R"({"name": "City", "objects": []})", "data/scenes/other.json"),
              std::vector<std::string>{
                  "data/scenes/other.json: name: duplicate scene \"City\" (first in data/scenes/s.json)"});
}

TEST(DataFolderTest, PathsNeverLeaveTheDataFolder) {
    TemporaryFolder outside;
    // The data folder lies one level below the temporary folder, which leaves room for a real file
    // outside it that "../" can reach.
    const std::string root = outside / "data";
    std::filesystem::create_directories(root + "/scenes");
    // The stream is a temporary, so the file is closed and written out by the end of the
    // statement, before the folder reads it.
    std::ofstream(outside / "secret.json") << "{}";
    std::ofstream(root + "/scenes/City.json") << "{}";
    // The link's own path is inside the data folder and only its target is outside, so comparing
    // path texts alone would let it through.
    std::filesystem::create_symlink(outside / "secret.json", root + "/scenes/link.json");
    const DataFolder folder(root);
    EXPECT_TRUE(folder.Resolve("scenes/City.json"));
    EXPECT_TRUE(folder.Resolve("scenes/./City.json"));
    // The second path begins inside the folder and climbs out, and the third is absolute. The
    // files behind the "../" paths and the link do exist, so they are refused for where they lead
    // and not for being missing.
    for (const char* path : {"../secret.json", "scenes/../../secret.json", "/etc/passwd", "scenes/link.json", ""}) {
        EXPECT_FALSE(folder.Resolve(path)) << path;
    }
    // Listing goes by the names in the folder and does not follow the link, so link.json is listed
    // although Resolve refuses it.
    EXPECT_EQ(folder.List("scenes", ".json"), (std::vector<std::string>{"scenes/City.json", "scenes/link.json"}));
    DataErrors errors;
    EXPECT_FALSE(folder.ReadJson("../secret.json", errors));
    EXPECT_FALSE(folder.ReadJson("scenes/link.json", errors));
    EXPECT_FALSE(folder.ReadJson("scenes/Missing.json", errors));
    // The lines give paths from "data/" on, without the temporary folder's own path. A missing
    // file inside the folder gets a different message from a path that leads out.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "data/../secret.json: the path leads outside the data folder",
                                  "data/scenes/link.json: the path leads outside the data folder",
                                  "data/scenes/Missing.json: the file is missing or cannot be read",
                              }));
}

} // namespace
} // namespace kindling::test
