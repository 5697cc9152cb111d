/*
 * Loads the shipped City twice with a new engine each time and drives its walker to its goal. Both
 * runs use the same folders: the first must bake the navigation mesh, the second must take it from
 * the cache. Each frame of the walk checks that the walker stays out of the barrier.
 */
#include "app/runner.h"
#include "platform/data/designer_data.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/navigation/nav_mesh_destination.h"
#include "platform/navigation/navigation_system.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kindling::test {
namespace {

// The shipped City as the program runs it: its mesh is baked as it loads, and the walker placed in it goes round
// the barrier to the point its designer chose.
TEST(CityNavigation, TheShippedCityHasAMeshAndItsWalkerArrivesRoundTheBarrier) {
    // Declared outside the loop, so what the first run wrote is still there for the second.
    TemporaryFolder folder;
    EngineSettings settings;
    settings.dataFolder = SourceDataFolder();
    settings.saveFolder = folder / "save";
    settings.prefsFolder = folder / "prefs";
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "second run, from the cache" : "first run");
        Engine engine(settings);
        engine.log().SetEchoToStderr(false);
        DataErrors errors;
        ASSERT_TRUE(LoadGameData(engine, errors));
        ASSERT_TRUE(engine.System<SceneManager>().LoadScene("City"));
        engine.Tick();
        NavigationSystem& navigation = engine.System<NavigationSystem>();
        ASSERT_TRUE(navigation.hasMesh());
        EXPECT_EQ(navigation.mesh().loadedFromCache(), cached);

        GameObject* walker = engine.Find("Walker");
        ASSERT_NE(walker, nullptr);
        const NavMeshDestination& destination = *walker->GetComponent<NavMeshDestination>();
        const GameObject& barrier = *engine.Find("Barrier");
        // Starts at 1 because one frame was ticked above: 599 more at most make the 600 of the
        // message below.
        for (int frame = 1; frame < 600 && !destination.arrived(); ++frame) {
            engine.Tick();
            // In the barrier's own space the forbidden box keeps its axes however the barrier is
            // turned: x between -10 and 10, z between -0.5 and 0.5.
            const Vector3 p = barrier.transform().InverseTransformPoint(walker->transform().position());
            ASSERT_FALSE(std::fabs(p.x) < 10.0f && std::fabs(p.z) < 0.5f) << "through the barrier at " << p.ToString();
        }
        ASSERT_TRUE(destination.arrived()) << "within the 600 frames of `kindling --scene City --frames 600`";
        EXPECT_LT(Vector3::Distance(walker->transform().position(), destination.destination()), 0.5f);
    }
}

} // namespace
} // namespace kindling::test
