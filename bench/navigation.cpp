// Navigation costs against the raw library, on the shipped City's mesh and on a bigger test city.
//
// BM_RefreshOnePiece is the refresh after one wall piece is placed in (or taken from) the test city: the tiles it
// touches rebuilt on the worker and swapped in (goal: under 50 ms); its counters give the whole bake of the same
// city, measured once in the same run, and the ratio of the two.
//
// BM_PathQuery / BM_PathQueryRawDetour is the overhead of our path query over the same Detour calls
// (goal: at most 1.2), on the mesh the shipped City bakes when the program loads it (<ShippedCity>) and on the
// test city (<TestCity>). BM_AgentsFrame / BM_AgentsRawCrowd is the cost of one frame of 200 walking agents
// through the engine against the crowd update alone, on the test city. BM_BakeCity is the bake of the test city,
// once.
//
// The shipped City is loaded with the game's component types, as the program loads it.
//
// The test city is made here: 400 m square, blocks of buildings 20 m wide with 10 m streets, crates and cars in
// the streets and a few raised platforms with ramps. The shipped City is read from the data folder of the
// build (build/<preset>/data, beside the bench folder).
#include "app/runner.h"
#include "platform/data/designer_data.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/scene_nav_mesh.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace kindling {
namespace {

constexpr int kAgents = 200;
constexpr int kPairs = 256;

NavMeshSource MakeCity() {
    NavMeshSource city;
    city.AddGround(Vector3::zero(), 400.0f, 400.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int bx = 0; bx < 13; ++bx) {
        for (int bz = 0; bz < 13; ++bz) {
            const float x = -185.0f + static_cast<float>(bx) * 30.0f;
            const float z = -185.0f + static_cast<float>(bz) * 30.0f;
            const float height = 6.0f + unit(random) * 20.0f;
            if ((bx + bz) % 7 == 3) {
                // A raised yard reached by a ramp: walkable on top.
                city.AddBox(Vector3(x, 0.75f, z), Vector3(16, 1.5f, 16));
                const Vector3 a(x - 3, 0, z - 8 - 6), b(x - 3, 1.5f, z - 8), c(x + 3, 1.5f, z - 8),
                    d(x + 3, 0, z - 8 - 6);
                city.AddTriangle(a, b, c);
                city.AddTriangle(a, c, d);
            } else {
                city.AddBox(Vector3(x, height * 0.5f, z), Vector3(20, height, 20),
                            Quaternion::Euler(0, unit(random) * 10.0f - 5.0f, 0));
            }
            // Clutter in the street beside the block.
            for (int k = 0; k < 3; ++k) {
                const Vector3 at(x + 12.0f + unit(random) * 6.0f, 0.75f, z - 10.0f + unit(random) * 20.0f);
                city.AddBox(at, Vector3(1.8f, 1.5f, 4.2f), Quaternion::Euler(0, unit(random) * 360.0f, 0));
            }
        }
    }
    return city;
}

/// Points on the mesh spread over the box from `lo` to `hi`, in pairs of path ends.
std::vector<Vector3> SpreadPoints(NavigationSystem& nav, Vector3 lo, Vector3 hi) {
    std::vector<Vector3> points;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(lo.x, hi.x), z(lo.z, hi.z);
    for (int tries = 0; points.size() < 2 * kPairs && tries < 100 * kPairs; ++tries) {
        NavMeshHit hit;
        if (nav.mesh().SamplePosition(Vector3(x(random), lo.y, z(random)), hit, 2.0f, NavArea::ALL_AREAS)) {
            points.push_back(hit.position);
        }
    }
    return points;
}

/// A cache folder of this run, removed at its end: the benchmarks on the test city bake it once between them.
struct RunCache {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kindling-bench-run-" + std::to_string(::getpid()));
    ~RunCache() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

const std::string& RunCacheFolder() {
    static const RunCache cache;
    static const std::string folder = cache.folder.string();
    return folder;
}

struct TestCity {
    Engine engine;
    NavigationSystem* nav = nullptr;
    std::vector<Vector3> points;

    TestCity() {
        engine.log().SetEchoToStderr(false);
        nav = &engine.System<NavigationSystem>();
        NavMeshBuildSettings settings;
        settings.cacheFolder = RunCacheFolder();
        nav->Bake(MakeCity(), settings, "bench city");
        points = SpreadPoints(*nav, Vector3(-195, 0, -195), Vector3(195, 0, 195));
    }
};

/// The shipped City as the program loads it, its mesh baked into a cache folder of its own.
struct ShippedCity {
    std::filesystem::path saves =
        std::filesystem::temp_directory_path() / ("kindling-bench-city-" + std::to_string(::getpid()));
    std::unique_ptr<Engine> engine;
    NavigationSystem* nav = nullptr;
    std::vector<Vector3> points;

    ShippedCity() {
        EngineSettings settings;
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        settings.dataFolder = (program.parent_path().parent_path() / "data").string();
        settings.saveFolder = saves.string();
        settings.prefsFolder = saves.string();
        engine = std::make_unique<Engine>(settings);
        engine->log().SetEchoToStderr(false);
        DataErrors errors;
        if (!LoadGameData(*engine, errors) || !engine->System<SceneManager>().LoadScene("City")) {
            std::fprintf(stderr, "bench_navigation: the shipped City in %s cannot be loaded\n",
                         settings.dataFolder.c_str());
            for (const std::string& line : errors.lines()) {
                std::fprintf(stderr, "  %s\n", line.c_str());
            }
            std::exit(1);
        }
        engine->Tick();
        nav = &engine->System<NavigationSystem>();
        NavMeshSource source;
        SceneNavMesh::Collect(*engine, source, "City");
        Vector3 lo, hi;
        if (!nav->hasMesh() || !source.Bounds(lo, hi)) {
            std::fprintf(stderr, "bench_navigation: the shipped City has no navigation mesh\n");
            std::exit(1);
        }
        points = SpreadPoints(*nav, lo, hi);
    }
    ~ShippedCity() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(saves, ec);
    }
};

void BM_BakeCity(benchmark::State& state) {
    const NavMeshSource city = MakeCity();
    for (auto _ : state) {
        Engine engine;
        engine.log().SetEchoToStderr(false);
        benchmark::DoNotOptimize(engine.System<NavigationSystem>().Bake(city, NavMeshBuildSettings{}, "bench"));
        state.counters["tiles"] = static_cast<double>(engine.System<NavigationSystem>().mesh().tileCount());
        state.counters["polygons"] = static_cast<double>(engine.System<NavigationSystem>().mesh().polygonCount());
    }
}
BENCHMARK(BM_BakeCity)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RefreshOnePiece(benchmark::State& state) {
    const NavMeshSource city = MakeCity();
    Engine engine;
    engine.log().SetEchoToStderr(false);
    NavigationSystem& nav = engine.System<NavigationSystem>();
    bool placed = false;
    // A wall piece 4 m long across a street, inside one tile.
    nav.SetSourceCollector([&](NavMeshSource& out) {
        out = city;
        if (placed) {
            out.AddBox(Vector3(-80, 1.5f, -85), Vector3(0.3f, 3, 4));
        }
    });
    NavMeshBuildSettings settings;
    settings.refreshAfterBuilding = true;
    const auto bakeStart = std::chrono::steady_clock::now();
    nav.Bake(city, settings, "bench city");
    const double fullBake = std::chrono::duration<double>(std::chrono::steady_clock::now() - bakeStart).count();
    double refreshes = 0.0;
    int tiles = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        placed = !placed;
        nav.RequestRefresh();
        tiles = nav.FinishRefresh();
        refreshes += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double refresh = refreshes / static_cast<double>(state.iterations());
    state.counters["tiles"] = tiles;
    state.counters["bake_tiles"] = nav.mesh().tileCount();
    state.counters["refresh_ms"] = refresh * 1e3;
    state.counters["full_bake_ms"] = fullBake * 1e3;
    state.counters["refresh_per_bake"] = refresh / fullBake;
}
// The work is on the worker thread: the main thread's CPU time would say nothing.
BENCHMARK(BM_RefreshOnePiece)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The same mesh read back from the bake cache, as every load after the first does.
void BM_LoadCityFromCache(benchmark::State& state) {
    const NavMeshSource city = MakeCity();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kindling-bench-navmesh-" + std::to_string(::getpid()));
    NavMeshBuildSettings settings;
    settings.cacheFolder = folder.string();
    {
        Engine engine;
        engine.log().SetEchoToStderr(false);
        engine.System<NavigationSystem>().Bake(city, settings, "bench");
    }
    for (auto _ : state) {
        Engine engine;
        engine.log().SetEchoToStderr(false);
        NavigationSystem& nav = engine.System<NavigationSystem>();
        benchmark::DoNotOptimize(nav.Bake(city, settings, "bench"));
        state.counters["cached"] = nav.mesh().loadedFromCache() ? 1.0 : 0.0;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_LoadCityFromCache)->Unit(benchmark::kMillisecond);

template <typename World>
void BM_PathQuery(benchmark::State& state) {
    World city;
    NavMeshPath path;
    size_t i = 0;
    size_t corners = 0;
    for (auto _ : state) {
        city.nav->mesh().CalculatePath(city.points[i], city.points[i + 1], NavArea::ALL_AREAS, path);
        corners += path.corners().size();
        i = (i + 2) % city.points.size();
    }
    benchmark::DoNotOptimize(corners);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_PathQuery, ShippedCity)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PathQuery, TestCity)->Unit(benchmark::kMicrosecond);

template <typename World>
void BM_PathQueryRawDetour(benchmark::State& state) {
    World city;
    dtNavMeshQuery* query = city.nav->mesh().detourQuery();
    dtQueryFilter filter;
    filter.setIncludeFlags(0xffff);
    const Vector3 extents = city.nav->mesh().queryExtents();
    std::vector<dtPolyRef> polys(NavMeshData::MAX_PATH_POLYGONS);
    std::vector<float> straight(NavMeshData::MAX_PATH_CORNERS * 3);
    std::vector<Vector3> out;
    size_t i = 0;
    size_t corners = 0;
    for (auto _ : state) {
        const Vector3 from = city.points[i], to = city.points[i + 1];
        i = (i + 2) % city.points.size();
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        query->findNearestPoly(&from.x, &extents.x, &filter, &startRef, start);
        query->findNearestPoly(&to.x, &extents.x, &filter, &endRef, end);
        if (!startRef || !endRef) {
            continue;
        }
        int count = 0;
        const dtStatus status = query->findPath(startRef, endRef, start, end, &filter, polys.data(), &count,
                                                NavMeshData::MAX_PATH_POLYGONS);
        if (count == 0) {
            continue;
        }
        float target[3] = {end[0], end[1], end[2]};
        if (dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[count - 1] != endRef) {
            query->closestPointOnPoly(polys[count - 1], end, target, nullptr);
        }
        int n = 0;
        query->findStraightPath(start, target, polys.data(), count, straight.data(), nullptr, nullptr, &n,
                                NavMeshData::MAX_PATH_CORNERS, 0);
        out.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            out[static_cast<size_t>(k)] = Vector3(straight[k * 3], straight[k * 3 + 1], straight[k * 3 + 2]);
        }
        corners += out.size();
    }
    benchmark::DoNotOptimize(corners);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_PathQueryRawDetour, ShippedCity)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PathQueryRawDetour, TestCity)->Unit(benchmark::kMicrosecond);

/// Agents spread over the city, each sent on to another point when it arrives.
void BM_AgentsFrame(benchmark::State& state) {
    TestCity city;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        GameObject& object = city.engine.CreateGameObject("Agent");
        object.transform().SetPosition(city.points[static_cast<size_t>(i)]);
        agents.push_back(&object.AddComponent<NavMeshAgent>());
    }
    city.engine.Tick();
    size_t next = kAgents;
    auto sendOn = [&](NavMeshAgent& agent) {
        agent.SetDestination(city.points[next]);
        next = (next + 1) % city.points.size();
    };
    for (NavMeshAgent* agent : agents) {
        sendOn(*agent);
    }
    for (int i = 0; i < 120; ++i) {
        city.engine.Tick();
    }
    for (auto _ : state) {
        city.engine.Tick();
        for (NavMeshAgent* agent : agents) {
            if (!agent->pathPending() && agent->remainingDistance() < 1.0f) {
                sendOn(*agent);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_AgentsFrame)->Unit(benchmark::kMicrosecond);

void BM_AgentsRawCrowd(benchmark::State& state) {
    TestCity city;
    const std::unique_ptr<dtCrowd, decltype(&dtFreeCrowd)> owned(dtAllocCrowd(), &dtFreeCrowd);
    dtCrowd* crowd = owned.get();
    crowd->init(kAgents, 0.5f, city.nav->mesh().detourMesh());
    dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.5f;
    params.collisionQueryRange = 6.0f;
    params.pathOptimizationRange = 15.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    dtNavMeshQuery* query = city.nav->mesh().detourQuery();
    const Vector3 extents = city.nav->mesh().queryExtents();
    size_t next = kAgents;
    auto sendOn = [&](int index) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&city.points[next].x, &extents.x, crowd->getFilter(0), &ref, nearest);
        crowd->requestMoveTarget(index, ref, nearest);
        next = (next + 1) % city.points.size();
    };
    for (int i = 0; i < kAgents; ++i) {
        crowd->addAgent(&city.points[static_cast<size_t>(i)].x, &params);
        sendOn(i);
    }
    for (int i = 0; i < 120; ++i) {
        crowd->update(1.0f / 60.0f, nullptr);
    }
    for (auto _ : state) {
        crowd->update(1.0f / 60.0f, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* agent = crowd->getAgent(i);
            if (agent->targetState == DT_CROWDAGENT_TARGET_VALID && agent->ncorners > 0 &&
                (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                dtVdist2D(agent->npos, &agent->cornerVerts[(agent->ncorners - 1) * 3]) < 1.0f) {
                sendOn(i);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}
BENCHMARK(BM_AgentsRawCrowd)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
