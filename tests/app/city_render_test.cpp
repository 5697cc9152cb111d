#include "app/runner.h"
#include "events/game_controller.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sun.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kindling::test {
namespace {

// The shipped City as a window would show it: the player's eyes are the main camera and look across the plaza,
// a sun lights it and every object of the plaza is drawn.
TEST(CityRender, ThePlayersCameraSunAndRenderersAreInPlace) {
    TemporaryFolder folder;
    EngineSettings settings;
    settings.dataFolder = SourceDataFolder();
    settings.saveFolder = folder / "save";
    settings.prefsFolder = folder / "prefs";
    Engine engine(settings);
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    ASSERT_TRUE(LoadGameData(engine, errors));
    ASSERT_TRUE(engine.System<SceneManager>().LoadScene("City"));
    engine.Tick();
    engine.System<RenderSystem>().PrepareFrame();

    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().name(), "World Camera");
    EXPECT_EQ(camera->transform().parent()->gameObject().name(), "Look Root") << "the eyes the view turns";
    EXPECT_EQ(camera->transform().root().gameObject().name(), "Male_Player");
    EXPECT_EQ(GameController::WorldCamera(), camera);

    const GameObject* sun = engine.Find("Directional Light");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->GetComponent<Sun>(), nullptr);
    EXPECT_EQ(sun->GetComponent<Light>()->type(), LightType::Directional);
    EXPECT_LT(sun->transform().forward().y, 0.0f) << "the City starts at 8 in the morning";
    EXPECT_GT(sun->transform().forward().z, 0.0f) << "and the morning sun stands behind the player";

    const RenderSystem& render = engine.System<RenderSystem>();
    for (const char* name : {"Ground", "Plaza", "Barrier", "Pillar", "Boulder", "Walker"}) {
        SCOPED_TRACE(name);
        const GameObject* object = engine.Find(name);
        ASSERT_NE(object, nullptr);
        std::vector<MeshRenderer*> renderers;
        object->GetComponentsInChildren(renderers);
        ASSERT_FALSE(renderers.empty());
        for (const MeshRenderer* renderer : renderers) {
            EXPECT_NE(renderer->mesh(), nullptr);
            EXPECT_NE(std::find(render.renderers().begin(), render.renderers().end(), renderer),
                      render.renderers().end());
        }
    }
    // The barrier stands across the middle of the view, the boulder's top shows over it.
    const Vector3 barrier = camera->WorldToViewportPoint(engine.Find("Barrier")->transform().position());
    EXPECT_GT(barrier.z, 0.0f);
    EXPECT_NEAR(barrier.x, 0.5f, 0.01f);
    EXPECT_EQ(render.FindMesh("boulder")->name, "boulder");
}

// The shipped OBJ meshes face outwards like the built-in ones, so a drawing backend that culls back faces shows
// them whole.
TEST(CityRender, ShippedMeshesFaceOutwards) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    RenderSystem& render = engine.System<RenderSystem>();
    render.LoadTables(DataFolder(SourceDataFolder()), errors);
    ASSERT_TRUE(errors.empty());
    const MeshPtr boulder = render.FindMesh("boulder");
    ASSERT_NE(boulder, nullptr);
    const Vector3 centre = boulder->bounds.center;
    for (size_t t = 0; t < boulder->triangles.size(); t += 3) {
        const Vector3 a = boulder->vertices[boulder->triangles[t]], b = boulder->vertices[boulder->triangles[t + 1]],
                      c = boulder->vertices[boulder->triangles[t + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f) << t / 3;
    }
}

} // namespace
} // namespace kindling::test
