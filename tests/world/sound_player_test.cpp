/*
 * Plays sounds through SoundPlayer in a test engine and checks the playback records that the audio
 * system keeps. The base fixture builds players from clip names and reads the records back as
 * names; the derived one adds a component whose sound set is filled from JSON. Records build up
 * until cleared, so checks of the whole list depend on what was played before. Tests at a position
 * also follow the pooled source until its release.
 */
#include "world/sound_player.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/pool/pool_manager.h"
#include "platform/prefs/preferences.h"
#include "support/engine_fixture.h"

#include <set>

namespace kindling::test {
namespace {

class SoundPlayerTest : public EngineTest {
protected:
    AudioSystem& audio() { return engine().System<AudioSystem>(); }
    SoundPlayer PlayerOf(std::initializer_list<const char*> names) {
        std::vector<AudioClipPtr> clips;
        for (const char* name : names) {
            clips.push_back(audio().AddClip(name, 0.5f));
        }
        SoundPlayer player;
        player.SetSounds(clips);
        return player;
    }
    // Names stand in play order, so back() is the latest play. The cast is there only because
    // audio() is not const; the records are just read.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const Playback& p : const_cast<SoundPlayerTest*>(this)->audio().playbacks()) {
            names.push_back(p.clip->name());
        }
        return names;
    }
    AudioSource& source = Make("Player").AddComponent<AudioSource>();
};

TEST_F(SoundPlayerTest, DoesNothingWithoutSourceOrClips) {
    SoundPlayer empty;
    empty.Play(ItemSelectionMethod::Randomly, &source);
    empty.Play2D(ItemSelectionMethod::Randomly);
    // No template is set here either, yet the empty log below shows that a player without clips
    // stops before the warning about a missing template.
    empty.PlayAtPosition(ItemSelectionMethod::Randomly, {}, 1.0f);
    SoundPlayer player = PlayerOf({"A"});
    player.Play(ItemSelectionMethod::Randomly, nullptr);
    EXPECT_TRUE(audio().playbacks().empty());
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(SoundPlayerTest, SelectionMethods) {
    SoundPlayer sequence = PlayerOf({"A", "B", "C"});
    // Four plays of three clips go past the end once: indices 1, 2, 0, 1.
    for (int i = 0; i < 4; ++i) {
        sequence.Play(ItemSelectionMethod::InSequence, &source);
    }
    // The record starts at index 0, so a sequence begins with the second clip.
    EXPECT_EQ(Played(), (std::vector<std::string>{"B", "C", "A", "B"}));

    audio().ClearPlaybacks();
    SoundPlayer excluding = PlayerOf({"A", "B", "C", "D"});
    std::string previous;
    // The first comparison is against an empty name and cannot fail. If picks were even and
    // independent, the other 39 would all pass with a chance of 0.75^39, about 1 in 75,000.
    for (int i = 0; i < 40; ++i) {
        excluding.Play(ItemSelectionMethod::RandomlyButExcludeLast, &source);
        const std::string now = Played().back();
        EXPECT_NE(now, previous) << "play " << i;
        previous = now;
    }

    audio().ClearPlaybacks();
    // With one clip there is nothing else to choose: excluding the last must still play it, and
    // the sequence steps from index 0 back to 0.
    SoundPlayer single = PlayerOf({"Only"});
    single.Play(ItemSelectionMethod::RandomlyButExcludeLast, &source);
    single.Play(ItemSelectionMethod::InSequence, &source);
    single.Play(ItemSelectionMethod::Randomly, &source);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Only", "Only", "Only"}));

    audio().ClearPlaybacks();
    SoundPlayer random = PlayerOf({"A", "B"});
    std::set<std::string> seen;
    // With two evenly likely clips, 30 plays miss one of them with a chance of 2 * 0.5^30, about 1
    // in 537 million.
    for (int i = 0; i < 30; ++i) {
        random.Play(ItemSelectionMethod::Randomly, &source);
        seen.insert(Played().back());
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SoundPlayerTest, VolumeFollowsTheEffectsPreferenceAndPitchItsRange) {
    SoundPlayer player = PlayerOf({"A"});
    player.SetPitchRange({0.9f, 1.1f});
    player.SetVolumeRange({0.5f, 0.5f});
    player.Play(ItemSelectionMethod::Randomly, &source, 0.5f);
    // Changed between the two plays to show that the preference is read for each play: the second
    // gives 0.5 * 0.5 = 0.25.
    engine().System<Preferences>().SetFloat("sfx vol", 0.5f);
    player.Play2D(ItemSelectionMethod::Randomly);

    ASSERT_EQ(audio().playbacks().size(), 2u);
    // The 0.8 applies while the test has not set the preference. The range and the argument are
    // both 0.5, but the factor counts once: 0.4, not 0.2.
    EXPECT_FLOAT_EQ(audio().playbacks()[0].volume, 0.8f * 0.5f);
    EXPECT_GE(source.pitch(), 0.9f);
    EXPECT_LE(source.pitch(), 1.1f);
    EXPECT_EQ(audio().playbacks()[0].pitch, source.pitch());
    EXPECT_FLOAT_EQ(audio().playbacks()[1].volume, 0.25f);
    EXPECT_EQ(audio().playbacks()[1].source.get(), nullptr);
    EXPECT_FALSE(audio().playbacks()[1].positional);
}

TEST_F(SoundPlayerTest, PlaysAtAPositionOnAPooledSourceReleasedWhenTheClipEnds) {
    SoundPlayer player = PlayerOf({"Impact"});
    // Must run before the template is set below: with a clip but no template, the call warns and
    // records nothing.
    player.PlayAtPosition(ItemSelectionMethod::Randomly, {4, 5, 6}, 1.0f);
    EXPECT_EQ(log().warnings(), (std::vector<std::string>{
                                    "SoundPlayer: no sound-effect source template to play a sound at a position."}));
    EXPECT_TRUE(audio().playbacks().empty());

    GameObject& sfx = Make("SFX Source");
    sfx.AddComponent<AudioSource>().SetSpatialBlend(1.0f);
    sfx.SetActive(false);
    engine().Extension<SoundEffectTemplate>().source = sfx;
    player.PlayAtPosition(ItemSelectionMethod::Randomly, {4, 5, 6}, 0.5f);

    ASSERT_EQ(audio().playbacks().size(), 1u);
    const Playback& p = audio().playbacks()[0];
    EXPECT_EQ(p.position, Vector3(4, 5, 6));
    EXPECT_TRUE(p.positional);
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
    Pool& pool = engine().System<PoolManager>().pool("Pool");
    GameObject* instance = &p.source->gameObject();
    EXPECT_TRUE(pool.IsSpawned(*instance));
    // Goes 0.05 s past the 0.5 s clip. No call in the test hands the source back, so the release
    // follows from running time alone.
    RunSeconds(0.55f);
    EXPECT_FALSE(pool.IsSpawned(*instance));
}

TEST_F(SoundPlayerTest, APooledVoiceIsFreeWhenItsClipHasPlayedWhateverTheTimeScale) {
    GameObject& sfx = Make("SFX Source");
    sfx.AddComponent<AudioSource>();
    sfx.SetActive(false);
    engine().System<SoundEffectTemplate>().source = sfx;
    Pool& pool = engine().System<PoolManager>().pool("Pool");
    // A release timed on scaled time would never come at scale 0 and would come after a quarter of
    // the clip at scale 4, so both ends catch it.
    for (const float scale : {0.0f, 1.0f, 4.0f}) {
        SCOPED_TRACE(scale);
        engine().time().SetTimeScale(scale);
        SoundPlayer player = PlayerOf({"Impact"}); // 0.5 s
        player.PlayAtPosition(ItemSelectionMethod::Randomly, {}, 1.0f);
        GameObject* voice = &audio().playbacks().back().source->gameObject();
        const float pitch = audio().playbacks().back().pitch;
        // A higher pitch shortens the clip. At pitch 1 this is 0.5 * 60 = 30 frames: the voice
        // must be held after 29 and free after 32, which leaves room for the cut-off fraction.
        const int frames = static_cast<int>(0.5f / pitch * 60.0f);
        RunFrames(frames - 1);
        EXPECT_TRUE(pool.IsSpawned(*voice)) << "the clip still plays";
        RunFrames(3);
        EXPECT_FALSE(pool.IsSpawned(*voice)) << "the clip has played";
    }
}

/// A game component that holds a sound set as designer data.
class Footsteps : public Component {
public:
    SoundPlayer m_Steps;
    static void DescribeFields(ComponentFields<Footsteps>& f) { f.Field("m_Steps", &Footsteps::m_Steps); }
};

class SoundPlayerDataTest : public SoundPlayerTest {
protected:
    // The component type and both clips are registered before a scene is added, since the JSON
    // refers to them by name.
    SoundPlayerDataTest() {
        engine().System<ComponentRegistry>().Register<Footsteps>();
        audio().AddClip("Step 1", 0.3f);
        audio().AddClip("Step 2", 0.3f);
    }
    // Pastes steps unchanged into a one-object scene as the value of m_Steps, so it must be valid
    // JSON: the parsed document is dereferenced at once. Returns the error lines of this call
    // alone; an empty list means none were found.
    std::vector<std::string> AddScene(const std::string& name, const std::string& steps) {
        DataErrors errors;
        const std::string file = "data/scenes/" + name + ".json";
        const auto doc = DataFolder::ParseJson(R"({"name": ")" + name + R"(", "objects": [{"name": "Walker",
            "components": [{"type": "Footsteps", "fields": {"m_Steps": )" +
                                                   steps + "}}]}]}",
                                               file, errors);
        engine().System<SceneManager>().AddDocument(*doc, file, errors);
        engine().System<SceneManager>().CheckAll(errors);
        return errors.lines();
    }
};

TEST_F(SoundPlayerDataTest, ASoundSetIsARecordFieldOfTheComponentsHoldingIt) {
    ASSERT_EQ(AddScene("Walk", R"({"m_Sounds": ["Step 1", "Step 2"], "m_VolumeRange": [0.5, 0.5],
                                   "m_PitchRange": [0.9, 1.1]})"),
              std::vector<std::string>{});
    SceneManager& scenes = engine().System<SceneManager>();
    ASSERT_TRUE(scenes.LoadScene("Walk"));
    scenes.LoadPending();
    const auto* steps = scenes.sceneRoots()[0]->GetComponent<Footsteps>();
    ASSERT_NE(steps, nullptr);
    ASSERT_EQ(steps->m_Steps.sounds().size(), 2u);
    EXPECT_EQ(steps->m_Steps.sounds()[1], audio().FindClip("Step 2"));
    EXPECT_EQ(steps->m_Steps.volumeRange(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(steps->m_Steps.pitchRange(), Vector2(0.9f, 1.1f));
    EXPECT_EQ(engine().System<ComponentRegistry>().Describe(*steps)["fields"]["m_Steps"]["m_Sounds"],
              nlohmann::ordered_json::array({"Step 1", "Step 2"}));

    // Both mistakes come back from one call, so checking goes on after the first. Each message
    // gives the full path down to the array index or field.
    EXPECT_EQ(AddScene("Bad", R"({"m_Sounds": ["Stpe 1"], "m_Volume": 1})"),
              (std::vector<std::string>{
                  "data/scenes/Bad.json: objects[0].components[0].fields.m_Steps.m_Sounds[0]: unknown AudioClip "
                  "\"Stpe 1\"",
                  "data/scenes/Bad.json: objects[0].components[0].fields.m_Steps.m_Volume: unknown field \"m_Volume\" "
                  "of SoundPlayer",
              }));
}

TEST_F(SoundPlayerDataTest, WithoutASetSourceThePositionalTemplateComesFromData) {
    DataErrors errors;
    const auto doc = DataFolder::ParseJson(R"({"templates": [{"name": "Sound Effect", "active": false,
        "components": [{"type": "AudioSource", "fields": {"m_SpatialBlend": 1, "m_PlayOnAwake": false}}]}]})",
                                           "data/templates/audio.json", errors);
    engine().System<TemplateLibrary>().AddDocument(*doc, "data/templates/audio.json", errors);
    ASSERT_TRUE(errors.empty());

    SoundPlayer player = PlayerOf({"Impact"});
    // No test code assigns a source, so the first play must find the prototype in the loaded
    // templates; the extension holds it afterwards.
    player.PlayAtPosition(ItemSelectionMethod::Randomly, {1, 2, 3}, 1.0f);
    player.PlayAtPosition(ItemSelectionMethod::Randomly, {4, 5, 6}, 1.0f);
    EXPECT_TRUE(log().warnings().empty());
    ASSERT_EQ(audio().playbacks().size(), 2u);
    EXPECT_TRUE(audio().playbacks()[0].positional);
    EXPECT_EQ(audio().playbacks()[1].position, Vector3(4, 5, 6));
    GameObject* prototype = engine().Extension<SoundEffectTemplate>().source.get();
    ASSERT_NE(prototype, nullptr);
    EXPECT_FALSE(prototype->activeSelf()) << "the template itself stays silent";
    // No frame has run, so neither clip has ended and the second play cannot reuse the first
    // source.
    EXPECT_EQ(engine().System<PoolManager>().pool("Pool").CountSpawned(*prototype), 2);
}

} // namespace
} // namespace kindling::test
