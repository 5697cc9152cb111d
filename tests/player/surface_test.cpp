// Surfaces: which record a collider sounds like, the effects they place, and the footsteps played by the ground.

#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/data/template_library.h"
#include "platform/engine/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/ray.h"
#include "platform/pool/pool_manager.h"
#include "platform/render/particle_system.h"
#include "player/footstep_player.h"
#include "player/surface_database.h"
#include "player/surface_identity.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

// Puts the same single clip in the footstep, land and jump lists, so the clip heard in a test
// tells which record was chosen, though not which of its lists was used.
std::shared_ptr<SurfaceData> Surface(SurfaceType type, const AudioClipPtr& footstep) {
    auto surface = std::make_shared<SurfaceData>();
    surface->m_SurfaceType = type;
    surface->m_FootstepSounds.SetSounds({footstep});
    surface->m_LandSounds.SetSounds({footstep});
    surface->m_JumpSounds.SetSounds({footstep});
    return surface;
}

class SurfaceTest : public EngineTest {
protected:
    // Declared before the clips because members are initialised in declaration order and each clip
    // is added through this reference.
    AudioSystem& audio = engine().System<AudioSystem>();
    AudioClipPtr grass = audio.AddClip("Grass Step", 0.2f);
    AudioClipPtr stone = audio.AddClip("Stone Step", 0.2f);
    AudioClipPtr fallback = audio.AddClip("Default Step", 0.2f);
    std::shared_ptr<SurfaceDatabase> database = std::make_shared<SurfaceDatabase>();

    // Registers the database while it is still empty. Tests fill it later through the same shared
    // pointer, so no second registration is needed.
    SurfaceTest() { GameController::SetSurfaceDatabase(database); }

    // Lays a slab 100 wide and 1 high at y -0.5, which puts its top face at y 0. With no type
    // given, the object gets no SurfaceIdentity at all, which is a different case from an identity
    // set to Default.
    Collider& Ground(const char* name, std::optional<SurfaceType> type) {
        GameObject& ground = Make(name);
        ground.transform().SetPosition(Vector3(0, -0.5f, 0));
        auto& box = ground.AddComponent<BoxCollider>();
        box.SetSize(Vector3(100, 1, 100));
        if (type) {
            ground.AddComponent<SurfaceIdentity>().m_SurfaceType = *type;
        }
        return box;
    }
};

TEST_F(SurfaceTest, ColliderFindsTheFirstEntryOfItsTypeElseTheDefaultSurface) {
    // Two Stone records with different clips make the search order visible: the lookup must return
    // index 0, not index 1.
    database->m_Surfaces = {Surface(SurfaceType::Stone, stone), Surface(SurfaceType::Stone, grass),
                            Surface(SurfaceType::Grass, grass)};
    database->m_DefaultSurface = Surface(SurfaceType::Default, fallback);
    Collider& stoneGround = Ground("Stone", SurfaceType::Stone);
    Collider& bare = Ground("Bare", std::nullopt);
    EXPECT_EQ(database->GetSurfaceData(&stoneGround, {}, -1), database->m_Surfaces[0].get());
    // No identity reads as Default; without a Default entry the default surface answers.
    EXPECT_EQ(database->GetSurfaceData(&bare, {}, -1), database->m_DefaultSurface.get());
    // Once a Default record is in the list, at index 3, it wins over m_DefaultSurface for the same
    // bare collider.
    database->m_Surfaces.push_back(Surface(SurfaceType::Default, grass));
    EXPECT_EQ(database->GetSurfaceData(&bare, {}, -1), database->m_Surfaces[3].get());
    // A null collider gives no record at all; the default surface answers only for a collider that
    // exists.
    EXPECT_EQ(database->GetSurfaceData(nullptr, {}, -1), nullptr);
    // A ray that meets nothing gives none.
    EXPECT_EQ(database->GetSurfaceData(Ray(Vector3(0, 5, 0), Vector3::up()), 10.0f, LayerMask::Everything()), nullptr);
    EXPECT_EQ(database->m_Surfaces[0]->Name(), "Stone");
}

TEST_F(SurfaceTest, EffectsComeFromThePoolAtMostThreeOfATemplateAndAMissingOneWarns) {
    // The temporary DataErrors lives until the end of this statement, long enough for the call
    // that takes it by reference.
    engine().System<TemplateLibrary>().AddDocument(
        nlohmann::json::parse(R"({"templates": [{"name": "Chip", "components": [{"type": "ParticleSystem"}]}]})"),
        "effects.json", *std::make_unique<DataErrors>());
    auto surface = Surface(SurfaceType::Wood, grass);
    surface->m_ChopFX = {"Chip"};
    // Four requests, one more than the limit of three, so that the last has to stay within it.
    for (int i = 0; i < 4; ++i) {
        surface->CreateChopFX(Vector3(float(i), 0, 0), Quaternion::identity());
    }
    Pool* pool = engine().System<PoolManager>().FindPool("Pool");
    ASSERT_NE(pool, nullptr);
    int live = 0;
    for (ParticleSystem* system : engine().FindObjectsOfType<ParticleSystem>()) {
        // Only systems active in the hierarchy count, so an instance that is parked or switched
        // off does not add to the total.
        live += system->gameObject().activeInHierarchy() ? 1 : 0;
    }
    EXPECT_EQ(live, 3);
    surface->m_HitFX = {""};
    surface->CreateHitFX(Vector3::zero(), Quaternion::identity());
    // Comparing the whole list also shows that the four chop effects above logged no warning.
    EXPECT_EQ(log().warnings(),
              std::vector<std::string>{"[(Wood) SurfaceData] - A hit FX prefab was found null, please "
                                       "check the surface database for missing effects."});
}

class FootstepTest : public SurfaceTest {
protected:
    GameObject& playerObject = Make("Male_Player");
    PlayerEventHandler& player = playerObject.AddComponent<PlayerEventHandler>();
    AudioSource& left = Make("Left Foot", &playerObject).AddComponent<AudioSource>();
    AudioSource& right = Make("Right Foot", &playerObject).AddComponent<AudioSource>();
    AudioSource& body = playerObject.AddComponent<AudioSource>();
    FootstepPlayer& footsteps = playerObject.AddComponent<FootstepPlayer>();

    // The single frame lets the new components start before a test drives them. Clearing the
    // playbacks afterwards means that Played() reports only what the test itself causes.
    FootstepTest() {
        database->m_Surfaces = {Surface(SurfaceType::Grass, grass), Surface(SurfaceType::Stone, stone)};
        footsteps.m_LeftFootSource = &left;
        footsteps.m_RightFootSource = &right;
        footsteps.m_AudioSource = &body;
        footsteps.m_WalkStepLength = 1.5f;
        RunFrames(1);
        audio.ClearPlaybacks();
    }

    // Pairs each source with its clip name in playback order, so one comparison checks the foot,
    // the surface and the sequence together.
    std::vector<std::pair<const AudioSource*, std::string>> Played() const {
        std::vector<std::pair<const AudioSource*, std::string>> out;
        for (const Playback& playback : audio.playbacks()) {
            out.emplace_back(playback.source.get(), playback.clip->name());
        }
        return out;
    }
};

TEST_F(FootstepTest, WalkingStepsByTheGroundAlternatingFeetRightFirst) {
    Ground("Grass", SurfaceType::Grass);
    player.IsGrounded.Set(true);
    player.Velocity.Set(Vector3(2, 0, 0));
    // 0.7 s at 2 m/s is 1.4 m, just short of the 1.5 m step, so nothing may sound yet.
    RunSeconds(0.7f);
    EXPECT_TRUE(Played().empty());
    RunSeconds(0.1f); // 1.5 m at 2 m/s: a step about every 0.75 s
    // Total walking time is now 1.55 s, or 3.1 m: enough for the second step at about 3 m, but
    // well short of a third at 4.5 m.
    RunSeconds(0.75f);
    const std::vector<std::pair<const AudioSource*, std::string>> expected = {{&right, "Grass Step"},
                                                                              {&left, "Grass Step"}};
    EXPECT_EQ(Played(), expected);
    // In the air nothing accumulates.
    audio.ClearPlaybacks();
    player.IsGrounded.Set(false);
    // The velocity is still 2 m/s, so these 2 s would cover 4 m and give two steps if airborne
    // distance counted.
    RunSeconds(2.0f);
    EXPECT_TRUE(Played().empty());
}

TEST_F(FootstepTest, LandingSoundsFromTheThresholdAndRestartsTheStep) {
    Ground("Stone", SurfaceType::Stone);
    player.IsGrounded.Set(true);
    player.Velocity.Set(Vector3(2, 0, 0));
    // About 1 m is walked, under the 1.5 m step: no footstep has sounded, yet there is a distance
    // left for the landing to clear.
    RunSeconds(0.5f);
    player.Velocity.Set(Vector3::zero());
    const float walked = footsteps.accumulatedDistance();
    // Just below the threshold a landing neither sounds nor touches the walked distance. At
    // exactly 3.0 it does both, and the clip comes from the body source rather than a foot.
    player.Land.Send(2.9f);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(footsteps.accumulatedDistance(), walked);
    player.Land.Send(3.0f);
    const std::vector<std::pair<const AudioSource*, std::string>> expected = {{&body, "Stone Step"}};
    EXPECT_EQ(Played(), expected);
    EXPECT_EQ(footsteps.accumulatedDistance(), 0.0f);
}

TEST_F(FootstepTest, WithoutADatabaseEveryStepWarnsAndNothingPlays) {
    GameController::SetSurfaceDatabase(nullptr);
    Ground("Grass", SurfaceType::Grass);
    // 5.0 is above the landing threshold and typed ground is present, so the missing database is
    // the only thing that can keep this landing silent.
    player.Land.Send(5.0f);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(log().warnings(), std::vector<std::string>{"No surface database found! can't play any footsteps..."});
}

} // namespace
} // namespace kindling::test
