// Feeds arbitrary bytes to the navigation cache reader as the body of a file with a matching digest (as a crafted
// file would have), and a mesh made of whatever it accepts to the library's queries. Nothing may crash, hang, leak
// or reach the library with a tile it cannot take, whatever the input. Seeds are bodies of real cache files.
#include "platform/engine/engine.h"
#include "platform/navigation/nav_mesh_cache.h"
#include "platform/navigation/nav_mesh_data.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kindling {
namespace {

struct World {
    Engine engine;
    NavMeshData mesh;
    World() { engine.log().SetEchoToStderr(false); }
};

World& TheWorld() {
    static World world;
    return world;
}

} // namespace
} // namespace kindling

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kindling;
    World& world = TheWorld();
    const std::string file = NavMeshCache::Framed(std::string_view(reinterpret_cast<const char*>(data), size));
    NavMeshCache::Contents contents;
    std::string problem;
    if (!NavMeshCache::Read(file, contents, problem)) {
        return 0;
    }
    // What was read writes back to the same bytes.
    if (NavMeshCache::Write(contents) != file) {
        __builtin_trap();
    }
    if (!world.mesh.Load(contents, NavMeshBuildSettings{}, "fuzz")) {
        return 0;
    }
    const NavTileGrid& grid = contents.grid;
    const Vector3 lo(grid.originX, grid.originY, grid.originZ);
    const Vector3 hi = lo + Vector3(grid.tileWorld * static_cast<float>(grid.tilesX), 10.0f,
                                    grid.tileWorld * static_cast<float>(grid.tilesZ));
    NavMeshHit hit;
    NavMeshPath path;
    world.mesh.SamplePosition((lo + hi) * 0.5f, hit, 50.0f, NavArea::ALL_AREAS);
    world.mesh.CalculatePath(lo, hi, NavArea::ALL_AREAS, path);
    world.mesh.CalculatePath(hi, (lo + hi) * 0.5f, NavArea::ALL_AREAS, path);
    world.mesh.Clear();
    return 0;
}
