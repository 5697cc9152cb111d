/*
 * Drives the audio system through a test engine and checks what it recorded rather than what is
 * heard. Sources, one-shots and the shared 2D voice start playbacks, RunFrames moves the clock on
 * by 1/60 s a frame, and the assertions read back the playback list, the recorded backend calls or
 * the log. Playbacks stay in the list after their sound has ended, so an index stands for the
 * order of starting. Clip lengths and frame counts are paired so that a check falls shortly before
 * or after a voice ends.
 */
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace kindling::test {
namespace {

class Audio : public EngineTest {
protected:
    AudioSystem& audio() { return engine().System<AudioSystem>(); }
    // The position is off the origin, so a playback's recorded position matches only if it was
    // read from the object.
    AudioSource& MakeSource(const char* name = "Speaker") {
        GameObject& go = Make(name);
        go.transform().SetPosition({1.0f, 2.0f, 3.0f});
        return go.AddComponent<AudioSource>();
    }
};

TEST_F(Audio, LoadsClipsAndMixersAndNamesEveryBadEntry) {
    const auto doc = nlohmann::json::parse(R"({
        "clips": [
            {"name": "Chop 1", "length": 0.5},
            {"name": "Chop 2"},
            {"name": "", "length": 1},
            {"name": "Chop 1", "length": 2},
            7,
            {"name": "Step", "length": -1}
        ],
        "mixers": [{"name": "Music", "parameters": {"Lowpass": -3, "Bad": "x"}}]
    })");
    // Load returns false when one entry is bad, yet it goes on to the end: each bad entry gets its
    // own line and the good ones are kept.
    EXPECT_FALSE(audio().Load(doc, "data/audio/clips.json"));
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{
                  "data/audio/clips.json: clips[1].length: expected the clip's length in seconds, 0 or more",
                  "data/audio/clips.json: clips[2].name: expected the clip's name",
                  "data/audio/clips.json: clips[3].name: the clip \"Chop 1\" is already defined",
                  "data/audio/clips.json: clips[4]: expected an object with \"name\" and \"length\"",
                  "data/audio/clips.json: clips[5].length: expected the clip's length in seconds, 0 or more",
                  "data/audio/clips.json: mixers[0].parameters.Bad: expected a number of decibels",
              }));
    ASSERT_NE(audio().FindClip("Chop 1"), nullptr);
    EXPECT_FLOAT_EQ(audio().FindClip("Chop 1")->length(), 0.5f);
    // Only the first "Chop 1" counts. The second is refused as a duplicate and does not replace
    // the length of 0.5.
    EXPECT_EQ(audio().clipCount(), 1u);
    ASSERT_NE(audio().FindMixer("Music"), nullptr);
    EXPECT_TRUE(audio().FindMixer("Music")->IsExposed("Lowpass"));
    EXPECT_FALSE(audio().FindMixer("Music")->IsExposed("Bad"));

    // The log gathers errors until it is cleared, so the next comparison would otherwise see the
    // six lines above as well.
    log().Clear();
    EXPECT_FALSE(audio().Load(nlohmann::json::array(), "data/audio/clips.json"));
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{"data/audio/clips.json: (top): expected an object with \"clips\""}));
}

TEST_F(Audio, MasterMixerExposesOnlyItsParameters) {
    AudioMixer& mixer = audio().masterMixer();
    // Starts at 5 so that reading 0 proves GetFloat wrote the value.
    float db = 5.0f;
    EXPECT_TRUE(mixer.GetFloat("SFXVol", db));
    EXPECT_EQ(db, 0.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicVol", -7.96f));
    EXPECT_TRUE(mixer.GetFloat("MusicVol", db));
    EXPECT_FLOAT_EQ(db, -7.96f);
    EXPECT_FALSE(mixer.SetFloat("Reverb", 1.0f));
    EXPECT_FALSE(mixer.GetFloat("Reverb", db));
    // A failed GetFloat leaves its output alone: db still holds the level read from MusicVol.
    EXPECT_FLOAT_EQ(db, -7.96f);
}

TEST_F(Audio, LevelsStayMixable) {
    AudioMixer& mixer = audio().masterMixer();
    const float inf = std::numeric_limits<float>::infinity();
    // Levels below -80 dB, minus infinity and NaN are all held at -80, while -12.5 passes through
    // unchanged. SetFloat still returns true for them, because the parameter exists.
    const struct {
        float set;
        float held;
    } cases[] = {{-inf, -80.0f}, {std::nanf(""), -80.0f}, {-200.0f, -80.0f}, {-80.0f, -80.0f}, {-12.5f, -12.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(mixer.SetFloat("SFXVol", c.set));
        float db = 1.0f;
        ASSERT_TRUE(mixer.GetFloat("SFXVol", db));
        EXPECT_EQ(db, c.held);
    }
    // The listener's volume is a share, 0..1.
    for (const auto& [set, held] : {std::pair{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}, {inf, 0.0f}}) {
        AudioListener::SetVolume(set);
        EXPECT_EQ(AudioListener::volume(), held) << set;
    }
}

TEST_F(Audio, PlayingLastsTheClipLengthAtItsPitchInRealTime) {
    AudioSource& source = MakeSource();
    source.SetClip(audio().AddClip("Door", 1.0f));
    source.SetPitch(2.0f);
    engine().time().SetTimeScale(0.0f); // sounds run on while the game is paused
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // A 1 s clip at pitch 2 lasts 0.5 s, so frame 29 is the last full frame before its end and
    // frame 31 is past it.
    RunFrames(29); // 0.483 s
    EXPECT_TRUE(source.isPlaying());
    // time() is the place in the clip, not the time elapsed: 0.483 s at pitch 2 is about 0.967 s
    // into the clip.
    EXPECT_NEAR(source.time(), 29.0f / 60.0f * 2.0f, 1e-3f);
    RunFrames(2); // 0.517 s
    EXPECT_FALSE(source.isPlaying());

    ASSERT_EQ(audio().playbacks().size(), 1u);
    const Playback& p = audio().playbacks()[0];
    EXPECT_EQ(p.clip->name(), "Door");
    EXPECT_EQ(p.source.get(), &source);
    EXPECT_EQ(p.position, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(p.pitch, 2.0f);
    EXPECT_FALSE(p.positional);
}

TEST_F(Audio, LoopsUntilStoppedAndOneShotsLayerWithoutTakingTheClip) {
    AudioSource& source = MakeSource();
    const AudioClipPtr music = audio().AddClip("Theme", 2.0f);
    const AudioClipPtr shot = audio().AddClip("Shot", 0.25f);
    source.SetClip(music);
    source.SetLoop(true);
    source.SetVolume(0.5f);
    source.SetSpatialBlend(1.0f);
    source.Play();
    // 300 frames are 5 s, two and a half rounds of the 2 s clip, yet the loop counts as a single
    // playback below.
    RunFrames(300);
    EXPECT_TRUE(source.isPlaying());
    source.Stop();
    EXPECT_FALSE(source.isPlaying());

    source.PlayOneShot(shot, 0.6f);
    EXPECT_EQ(source.clip(), music);
    EXPECT_TRUE(source.isPlaying());
    // 16 frames are 0.267 s, just past the 0.25 s shot. The source loops, but a one-shot does not
    // take that over, so it ends.
    RunFrames(16);
    EXPECT_FALSE(source.isPlaying());

    ASSERT_EQ(audio().playbacks().size(), 2u);
    EXPECT_TRUE(audio().playbacks()[0].loop);
    EXPECT_TRUE(audio().playbacks()[0].positional);
    // A one-shot's volume is its own share times the source's: 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(audio().playbacks()[1].volume, 0.3f);
    EXPECT_FALSE(audio().playbacks()[1].loop);
}

TEST_F(Audio, TheBackendHearsVoicesChangeMoveAndStopOnlyWhileTheyPlay) {
    AudioSource& source = MakeSource();
    source.SetClip(audio().AddClip("Engine", 10.0f));
    source.SetSpatialBlend(1.0f);
    source.Play();
    source.SetVolume(0.5f);
    source.transform().SetPosition({4.0f, 2.0f, 3.0f});
    RunFrames(1); // the moved source's voice follows it
    const AudioClipPtr ping = audio().AddClip("Ping", 0.05f);
    source.PlayOneShot(ping, 0.5f);
    // Six frames are 0.1 s, twice the length of the ping. The engine voice stands still meanwhile,
    // so these frames add no change to the record.
    RunFrames(6); // the ping ends by itself
    source.Stop();
    source.Stop(); // silent already: nothing more to stop

    const RecordedAudio& record = *audio().recorded();
    ASSERT_EQ(record.playbacks().size(), 2u);
    const VoiceId engine = record.playbacks()[0].voice;
    EXPECT_NE(engine, record.playbacks()[1].voice);
    // The two changes are the new volume and then the move. The ping's natural end is not recorded
    // as a stop, so the engine voice is the only entry in stops().
    ASSERT_EQ(record.changes().size(), 2u);
    EXPECT_EQ(record.changes()[0].voice, engine);
    EXPECT_EQ(record.changes()[0].settings.volume, 0.5f);
    EXPECT_EQ(record.changes()[1].settings.position, Vector3(4.0f, 2.0f, 3.0f));
    EXPECT_EQ(record.stops(), (std::vector<VoiceId>{engine}));

    // Listener settings reach the backend at once; no frame is run before they are read back.
    audio().SetListenerVolume(0.5f);
    audio().SetListenerPose({1.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(record.listener().volume, 0.5f);
    EXPECT_EQ(record.listener().position, Vector3(1.0f, 0.0f, 0.0f));
}

TEST_F(Audio, DisabledSourcesStopAndRefuseAndPlayOnAwakeStartsOnEnable) {
    AudioSource& source = MakeSource("Crackle");
    source.SetClip(audio().AddClip("Crackle", 3.0f));
    source.Play();
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{"AudioSource.Play: can not play a disabled audio source on \"Crackle\"."}));
    // The refused Play leaves no playback behind, so the count stays at the one from before the
    // object was disabled.
    EXPECT_EQ(audio().playbacks().size(), 1u);

    source.gameObject().SetActive(true); // playOnAwake is on by default
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(audio().playbacks().size(), 2u);

    // Must be off before the copy is made, or the copy would start by itself on enable and hide
    // whether the playing state was copied.
    source.SetPlayOnAwake(false);
    GameObject& copy = engine().Instantiate(source.gameObject()); // a copy of a playing source is silent
    EXPECT_FALSE(copy.GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(copy.GetComponent<AudioSource>()->clip(), source.clip());
    source.SetEnabled(false);
    source.SetEnabled(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(Audio, SharedVoiceListenerAndClampedSettings) {
    const AudioClipPtr click = audio().AddClip("Click", 0.1f);
    audio().Play2D(click, 0.4f);
    EXPECT_TRUE(audio().isPlaying2D());
    RunFrames(7);
    EXPECT_FALSE(audio().isPlaying2D());
    // Playing a null clip adds nothing, so the next playback is the second one and not the third.
    audio().Play2D(nullptr);
    audio().PlayClipAtPoint(click, {5.0f, 0.0f, 0.0f}, 0.7f);
    ASSERT_EQ(audio().playbacks().size(), 2u);
    EXPECT_FALSE(audio().playbacks()[0].positional);
    EXPECT_TRUE(audio().playbacks()[1].positional);
    EXPECT_EQ(audio().playbacks()[1].position, Vector3(5.0f, 0.0f, 0.0f));

    AudioListener::SetVolume(0.25f);
    // The static AudioListener calls and the system's listenerVolume() read and write the same
    // value.
    EXPECT_EQ(audio().listenerVolume(), 0.25f);
    AudioListener::SetVolume(-1.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);

    AudioSource& source = MakeSource();
    source.SetVolume(3.0f);
    source.SetPitch(-9.0f);
    EXPECT_EQ(source.volume(), 1.0f);
    EXPECT_EQ(source.pitch(), -3.0f);
    source.SetClip(click);
    source.SetPitch(0.0f); // a stalled voice never ends by itself
    source.Play();
    // Two seconds are twenty times the length of the click, but at pitch 0 the voice never moves
    // towards its end.
    RunFrames(120);
    EXPECT_TRUE(source.isPlaying());
}

} // namespace
} // namespace kindling::test
