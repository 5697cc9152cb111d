/*
 * Checks how sound, animation, sky and UI components get their values from designer data. The
 * fixture fills the audio and animation tables first, because fields such as m_Clip name their
 * entries; scenes are then added as text, checked, loaded, and read back through the components'
 * own getters. The last two tests use table files on disk instead: one reads the tables in the
 * source tree, the other starts an engine on a temporary folder before and after its tables are
 * broken.
 */
#include "data_fixture.h"

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/data/data_folder.h"
#include "platform/data/designer_data.h"
#include "platform/sky/sky.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "support/source_data.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace kindling::test {
namespace {

/// Designer data with the media tables a scene names: one clip and one controller.
class MediaFieldsTest : public DataTest {
protected:
    // The base constructor has already run, so the engine and the sample components are in place.
    // A constructor can not use ASSERT macros, which return from the function, so a failed load is
    // reported by EXPECT and the test goes on.
    MediaFieldsTest() {
        engine().System<AudioSystem>().AddClip("Song", 4.0f);
        EXPECT_TRUE(engine().System<AnimationSystem>().Load(nlohmann::json::parse(R"({
            "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Swing", "length": 0.5}],
            "controllers": [{"name": "Melee", "parameters": [{"name": "Attack", "type": "trigger"}],
                "layers": [{"states": [{"name": "Idle", "clip": "Idle"}, {"name": "Swing", "clip": "Swing"}],
                    "transitions": [{"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Attack"}]}]}]}]
        })"),
                                                            "data/animation/a.json"));
    }
};

// One scene covers many components, so a single load shows that names, paths, enumerations,
// colours and vectors are each turned into the value the component holds.
TEST_F(MediaFieldsTest, MediaComponentsReadTheirFieldsFromASceneFile) {
    // Two values are out of range on purpose: m_Pitch 9 and m_SunsetHour 43. They are not errors
    // but are brought into range on loading. References to objects are paths from the root, such
    // as "Canvas/Ok", even when the component refers to its own object.
    ASSERT_EQ(AddScene(R"({"name": "Media", "objects": [
      {"name": "Radio", "components": [{"type": "AudioSource",
        "fields": {"m_Clip": "Song", "m_Volume": 0.5, "m_Pitch": 9, "m_Loop": true, "m_SpatialBlend": 1}}]},
      {"name": "Axe", "components": [{"type": "Animator",
        "fields": {"m_Controller": "Melee", "m_Speed": 2, "m_UpdateMode": "UnscaledTime"}}]},
      {"name": "Sky", "components": [{"type": "Sky",
        "fields": {"m_DateTime": [2001, 2, 3, 20, 30], "m_DayLength": 600, "m_SunsetHour": 43}}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"m_SortingOrder": 2}}], "children": [
        {"name": "Bar", "components": [
          {"type": "RectTransform", "fields": {"m_AnchorMin": [0, 0], "m_AnchorMax": [1, 0], "m_SizeDelta": [0, 20]}},
          {"type": "Image", "fields": {"m_Sprite": "Health Bar", "m_Type": "Filled", "m_FillAmount": 0.25,
                                       "m_Color": "#FF0000", "m_RaycastTarget": false}}]},
        {"name": "Ok", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "fields": {"m_Interactable": false, "m_TargetGraphic": "Canvas/Ok"}}]},
        {"name": "Label", "components": [{"type": "Text", "fields": {"m_Text": "<color=red>Low</color>",
                                                                     "m_FontSize": 20}}]},
        {"name": "Group", "components": [{"type": "CanvasGroup", "fields": {"m_Alpha": 0.5, "m_BlocksRaycasts": false}},
                                         {"type": "LayoutElement", "fields": {"m_PreferredWidth": 120}}]},
        {"name": "Volume", "components": [{"type": "Slider", "fields": {"m_MaxValue": 2, "m_Value": 0.4}}]},
        {"name": "Mute", "components": [{"type": "Image"}, {"type": "Toggle",
                                         "fields": {"m_IsOn": true, "m_Graphic": "Canvas/Mute"}}]}]}
    ]})"),
              std::vector<std::string>{});
    LoadNow("Media");
    const auto& roots = scenes().sceneRoots();
    // Must hold before the roots are indexed below; they are in the order of the file.
    ASSERT_EQ(roots.size(), 4u);

    auto* radio = roots[0]->GetComponent<AudioSource>();
    ASSERT_NE(radio, nullptr);
    ASSERT_NE(radio->clip(), nullptr);
    // Compares pointers: the field holds the very clip of the audio system, not a second one of
    // the same name.
    EXPECT_EQ(radio->clip(), engine().System<AudioSystem>().FindClip("Song"));
    EXPECT_EQ(radio->volume(), 0.5f);
    EXPECT_EQ(radio->pitch(), 3.0f) << "held in range as the setter holds it";
    EXPECT_TRUE(radio->loop());
    EXPECT_TRUE(radio->positional());
    // Nothing here calls Play. The one playback comes from playOnAwake, which the file leaves at
    // its default of on, and it loops because the fields were set before the source started.
    const auto& played = engine().System<AudioSystem>().playbacks();
    ASSERT_EQ(played.size(), 1u) << "played on awake";
    EXPECT_EQ(played[0].source.get(), radio);
    EXPECT_TRUE(played[0].loop);
    // Describing the component turns the clip back into the name a scene file would use.
    EXPECT_EQ(engine().System<ComponentRegistry>().Describe(*radio)["fields"]["m_Clip"], "Song");

    auto* sky = roots[2]->GetComponent<Sky>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->dateTime(), DateTime::Make(2001, 2, 3, 20, 30));
    EXPECT_EQ(sky->dayLength(), 600.0f);
    // 43 wraps to 43 - 24 = 19.
    EXPECT_EQ(sky->sunsetHour(), 19) << "hours wrap into the day as SetNightHours does";
    // The file sets 20:30, which is after the sunset hour of 19.
    EXPECT_TRUE(sky->IsNight());

    auto* animator = roots[1]->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_EQ(animator->speed(), 2.0f);
    EXPECT_EQ(animator->updateMode(), AnimatorUpdateMode::UnscaledTime);
    EXPECT_TRUE(animator->HasParameter("Attack")) << "the controller from data is bound at awake";
    EXPECT_TRUE(animator->IsInState("Idle"));
    // Attack is the only condition of the transition from Idle to Swing, so one frame is enough to
    // change state.
    animator->SetTrigger("Attack");
    RunFrames(1);
    EXPECT_TRUE(animator->IsInState("Swing"));

    GameObject& canvas = *roots[3];
    EXPECT_EQ(canvas.GetComponent<Canvas>()->sortingOrder(), 2);
    // Children keep the order of the file: 0 Bar, 1 Ok, 2 Label, 3 Group, 4 Volume, 5 Mute. A new
    // child put between them in the scene text shifts the indices below.
    const auto child = [&canvas](int i) -> GameObject& { return canvas.transform().GetChild(i)->gameObject(); };
    auto* bar = child(0).GetComponent<RectTransform>();
    EXPECT_EQ(bar->anchorMax(), Vector2(1, 0));
    EXPECT_EQ(bar->sizeDelta(), Vector2(0, 20));
    auto* fill = child(0).GetComponent<Image>();
    EXPECT_EQ(fill->sprite(), "Health Bar");
    EXPECT_EQ(fill->type(), Image::Type::Filled);
    EXPECT_EQ(fill->fillAmount(), 0.25f);
    // A colour with six digits has no alpha part and comes out fully opaque.
    EXPECT_EQ(fill->color(), Color(1, 0, 0, 1));
    EXPECT_FALSE(fill->raycastTarget());
    auto* ok = child(1).GetComponent<Button>();
    EXPECT_FALSE(ok->interactable());
    // The path names an object, but the field wants a Graphic, so it resolves to the Image on that
    // object.
    EXPECT_EQ(ok->targetGraphic(), child(1).GetComponent<Image>());
    // The markup stays in the text as written; text() does not strip it.
    EXPECT_EQ(child(2).GetComponent<Text>()->text(), "<color=red>Low</color>");
    EXPECT_EQ(child(2).GetComponent<Text>()->fontSize(), 20);
    EXPECT_EQ(child(3).GetComponent<CanvasGroup>()->alpha(), 0.5f);
    EXPECT_FALSE(child(3).GetComponent<CanvasGroup>()->blocksRaycasts());
    EXPECT_EQ(child(3).GetComponent<LayoutElement>()->preferredWidth(), 120.0f);
    EXPECT_EQ(child(4).GetComponent<Slider>()->maxValue(), 2.0f);
    // 0.4 is kept as it is and not scaled by the maximum of 2.
    EXPECT_EQ(child(4).GetComponent<Slider>()->value(), 0.4f);
    EXPECT_TRUE(child(5).GetComponent<Toggle>()->isOn());
    EXPECT_EQ(child(5).GetComponent<Toggle>()->graphic(), child(5).GetComponent<Image>());

    // A copy carries the designer fields: the same clip and controller.
    GameObject& copy = engine().Instantiate(*roots[0]);
    EXPECT_EQ(copy.GetComponent<AudioSource>()->clip(), radio->clip());
    GameObject& axe = engine().Instantiate(*roots[1]);
    // The copy knows the parameter too, so it has the controller bound and not just its name.
    EXPECT_TRUE(axe.GetComponent<Animator>()->HasParameter("Attack"));
}

TEST_F(MediaFieldsTest, BadMediaFieldsAreErrorsAtTheirPlace) {
    // Builds a scene with one object "A" and one component. The scene is called "s" here, and the
    // loop below gives it a number of its own.
    const auto scene = [](const std::string& type, const std::string& fields) {
        return R"({"name": "s", "objects": [{"name": "A", "components": [{"type": ")" + type + R"(", "fields": )" +
               fields + "}]}]}";
    };
    const std::string at = "data/scenes/s.json: objects[0].components[0].fields.";
    // Several values are right in form and wrong in content. [2001, 2, 30] is a proper date list,
    // as the time may be left out, but February has no day 30. Object "A" does exist, but it
    // carries a Button and nothing that is a Graphic.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {scene("AudioSource", R"({"m_Clip": "Sogn"})"), at + "m_Clip: unknown AudioClip \"Sogn\""},
        {scene("AudioSource", R"({"m_Clip": 3})"), at + "m_Clip: expected AudioClip, not 3"},
        {scene("Animator", R"({"m_Controller": "Range"})"), at + "m_Controller: unknown AnimatorController \"Range\""},
        {scene("Animator", R"({"m_UpdateMode": "Fast"})"),
         at + "m_UpdateMode: unknown AnimatorUpdateMode \"Fast\" (known: Normal, UnscaledTime)"},
        {scene("Sky", R"({"m_DateTime": [2001, 2, 30]})"),
         at + "m_DateTime: the date and time [2001,2,30] does not exist"},
        {scene("Sky", R"({"m_DateTime": "noon"})"),
         at + "m_DateTime: expected [year, month, day, hour, minute, second] (hour, minute and second optional), not "
              "\"noon\""},
        {scene("Image", R"({"m_Type": "Round"})"),
         at + "m_Type: unknown Type \"Round\" (known: Simple, Sliced, Tiled, Filled)"},
        {scene("Button", R"({"m_TargetGraphic": "A"})"), at + "m_TargetGraphic: \"A\" has no Graphic"},
    };
    // The engine is kept for all cases, so scenes pile up. Each needs its own file and scene name,
    // or duplicate-scene errors would join the expected lines.
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::string file = "data/scenes/s" + std::to_string(i) + ".json";
        std::string text = cases[i].first;
        // Replaces the first "s" in quotes, three characters with the quotes, which is the scene's
        // name at the start of the text. For i = 2 it becomes "s2".
        text.replace(text.find("\"s\""), 3, "\"s" + std::to_string(i) + "\"");
        std::string expected = cases[i].second;
        // Only the file name at the start of the expected line changes, so for i = 2 it begins
        // with data/scenes/s2.json.
        expected.replace(0, std::string("data/scenes/s.json").size(), file);
        // Every check goes over all scenes added so far, so this case's line is the last one.
        const std::vector<std::string> lines = AddScene(text, file);
        // The earlier broken scenes are reported again each time: the third case, i = 2, gives
        // three lines. A wrong count ends the test, since later counts would be off too and back()
        // needs a line to return.
        ASSERT_EQ(lines.size(), i + 1) << cases[i].first;
        EXPECT_EQ(lines.back(), expected);
    }
}

TEST(MediaTablesTest, TheShippedTablesHoldWhatTheGameNames) {
    // A plain engine without the fixture, so the names found below can only come from the engine
    // itself or the tables in the source tree.
    Engine engine;
    engine.log().SetEchoToStderr(false);
    const DataFolder folder(SourceDataFolder());
    DataErrors errors;
    AudioSystem& audio = engine.System<AudioSystem>();
    audio.LoadTables(folder, errors);
    engine.System<AnimationSystem>().LoadTables(folder, errors);
    // Checked before the lookups, so a broken table shows its own error lines next to the names
    // that are then missing.
    EXPECT_EQ(errors.lines(), std::vector<std::string>{});
    for (const char* clip : {"Breathing Heavy 1", "Breathing Heavy 2", "Breathing Heavy 3", "Eat", "Drink"}) {
        EXPECT_NE(audio.FindClip(clip), nullptr) << clip;
        // Loading the tables must also enter each clip in the asset catalog, where designer data
        // fields look up asset names.
        EXPECT_TRUE(engine.System<AssetCatalog>().Has("AudioClip", clip)) << clip;
    }
    // Both parameters must still be exposed on the master mixer once the tables are loaded.
    EXPECT_TRUE(audio.masterMixer().IsExposed("SFXVol"));
    EXPECT_TRUE(audio.masterMixer().IsExposed("MusicVol"));
    EXPECT_NE(engine.System<AnimationSystem>().FindController("Melee"), nullptr);
}

/// A data folder of media tables and one template that uses them; the start-up fails on every broken table.
TEST(MediaTablesTest, ABrokenAudioTableFailsTheStartUpWithItsErrorLines) {
    TemporaryFolder folder;
    // The four folders are made first because opening a file for writing does not create its
    // parent folders.
    for (const char* sub : {"data/audio", "data/animation", "data/templates", "data/scenes"}) {
        std::filesystem::create_directories(folder / sub);
    }
    std::ofstream(folder / "data/audio/audio.json") << R"({"clips": [{"name": "Eat", "length": 1}]})";
    std::ofstream(folder / "data/animation/animation.json")
        << R"({"clips": [{"name": "Swing", "length": 0.5}], "controllers": []})";
    std::ofstream(folder / "data/templates/audio.json")
        << R"({"templates": [{"name": "Sound Effect", "components": [{"type": "AudioSource",
              "fields": {"m_Clip": "Eat"}}]}]})";
    // Each call builds a new engine on the same folder, so the second run sees only what is on
    // disk by then. The engine is gone when the call returns, which is why the lines are handed
    // out through the parameter.
    const auto load = [&folder](std::vector<std::string>& lines) {
        EngineSettings settings;
        settings.dataFolder = folder / "data";
        Engine engine(settings);
        engine.log().SetEchoToStderr(false);
        DataErrors errors;
        const bool loaded = LoadDesignerData(engine, errors);
        lines = errors.lines();
        return loaded;
    };
    std::vector<std::string> lines;
    // The unbroken folder must load first; that ties the errors of the second run to the files
    // changed below.
    ASSERT_TRUE(load(lines));
    EXPECT_EQ(lines, std::vector<std::string>{});

    // Opening the stream empties the old file, so this text replaces the good table. It has two
    // faults: a length that is text, and the key "mixer" in place of "mixers".
    std::ofstream(folder / "data/audio/audio.json") << R"({"clips": [{"name": "Eat", "length": "long"}],
        "mixer": []})";
    // The text stops inside the list, so this file fails in the parser and not in the table
    // checks.
    std::ofstream(folder / "data/audio/more.json") << R"({"clips": [)";
    // The misspelt "clip" key and the state's missing clip "Gone" are separate faults, and each
    // gets a line.
    std::ofstream(folder / "data/animation/animation.json") << R"({"clip": [], "controllers": [{"name": "M",
        "layers": [{"states": [{"name": "S", "clip": "Gone"}]}]}]})";
    EXPECT_FALSE(load(lines));
    // Loading does not stop at the first fault: the lines come from audio, animation and templates
    // in that order. The count must hold before the lines are indexed.
    ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
    // Within a file, unknown keys are reported before the entries are read.
    EXPECT_EQ(lines[0], "data/audio/audio.json: mixer: unknown key \"mixer\" (a table has \"clips\" and \"mixers\")");
    EXPECT_EQ(lines[1], "data/audio/audio.json: clips[0].length: expected the clip's length in seconds, 0 or more");
    // rfind from position 0 tests only whether the line starts with the file name, so the parser's
    // own wording is left open.
    EXPECT_EQ(lines[2].rfind("data/audio/more.json: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "data/animation/animation.json: clip: unknown key \"clip\" (a table has \"clips\" and "
                        "\"controllers\")");
    EXPECT_EQ(lines[4],
              "data/animation/animation.json: controllers[0].layers[0].states[0].clip: unknown clip \"Gone\"");
    // The template file has not changed. "Eat" is unknown now because its only table entry was
    // refused for its length, so one fault in a table also shows up where its clip is used.
    EXPECT_EQ(lines[5],
              "data/templates/audio.json: templates[0].components[0].fields.m_Clip: unknown AudioClip \"Eat\"");
}

} // namespace
} // namespace kindling::test
