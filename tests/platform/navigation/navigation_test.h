#pragma once

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <string>

namespace kindling::test {

/// An engine with a navigation mesh baked from a small world: a 40 x 40 ground centred on the origin and, in
/// the middle, a wall 4 wide (x), 2 high and 10 long (z) that paths from west to east must go around.
class NavigationTest : public EngineTest {
protected:
    static constexpr float kWallHalfX = 2.0f;
    static constexpr float kWallHalfZ = 5.0f;

    NavigationSystem& nav() { return engine().System<NavigationSystem>(); }

    static NavMeshSource WallWorld() {
        NavMeshSource source;
        source.AddGround(Vector3::zero(), 40.0f, 40.0f);
        source.AddBox(Vector3(0, 1, 0), Vector3(kWallHalfX * 2, 2, kWallHalfZ * 2));
        return source;
    }

    void BakeWallWorld() { ASSERT_TRUE(nav().Bake(WallWorld(), NavMeshBuildSettings{}, "test world")); }

    NavMeshAgent& MakeAgent(const std::string& name, Vector3 position) {
        GameObject& object = Make(name);
        object.transform().SetPosition(position);
        return object.AddComponent<NavMeshAgent>();
    }

    /// Whether the point lies inside the wall (with a small tolerance), seen from above.
    static bool InsideWall(Vector3 p, float margin = 0.0f) {
        return std::fabs(p.x) < kWallHalfX + margin && std::fabs(p.z) < kWallHalfZ + margin;
    }
};

} // namespace kindling::test
