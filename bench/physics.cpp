// The physics layer against raw Bullet on the same world of 5,000 colliders.
//
// BM_RaycastRatio reports our nearest ray cast over Bullet's own rayTest with its closest-hit callback on the same
// rays, as the counter "ratio" (goal: at most 1.2). BM_MixedQueries is one frame's worth of 1,000 mixed queries
// (rays, ray-all, sphere casts, sphere and box overlaps) with a few colliders moved by hand between them.
// BM_StaticStepRatio reports our physics step over Bullet's own stepSimulation on the same world of N static boxes
// with nothing moving (goal: at most 1.3 at 10,000), for 1,000, 10,000 and 100,000 boxes.
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace kindling {
namespace {

constexpr int kColliders = 5000;
constexpr int kRays = 1024;
constexpr float kArea = 400.0f;
constexpr float kRayLength = 100.0f;

struct Scene {
    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<Vector3> origins;
    std::vector<Vector3> directions;
    std::vector<Transform*> movers;

    Scene() {
        engine.log().SetEchoToStderr(false);
        world = &engine.System<PhysicsWorld>();
        RandomGenerator& random = engine.random();
        GameObject& ground = engine.CreateGameObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({kArea, 1, kArea});
        for (int i = 1; i < kColliders; ++i) {
            GameObject& go = engine.CreateGameObject("Thing");
            go.SetLayer(random.Range(0, 4));
            go.transform().SetPositionAndRotation(
                {random.Range(-kArea / 2, kArea / 2), random.Range(0.0f, 10.0f), random.Range(-kArea / 2, kArea / 2)},
                Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0));
            const int kind = random.Range(0, 20);
            if (kind < 12) {
                go.AddComponent<BoxCollider>().SetSize(
                    {random.Range(0.5f, 3.0f), random.Range(0.5f, 3.0f), random.Range(0.5f, 3.0f)});
            } else if (kind < 17) {
                go.AddComponent<SphereCollider>().SetRadius(random.Range(0.25f, 1.5f));
            } else {
                auto& capsule = go.AddComponent<CapsuleCollider>();
                capsule.SetRadius(random.Range(0.25f, 0.75f));
                capsule.SetHeight(random.Range(1.5f, 3.0f));
            }
            if (movers.size() < 10) {
                movers.push_back(&go.transform());
            }
        }
        for (int i = 0; i < kRays; ++i) {
            origins.push_back({random.Range(-kArea / 2, kArea / 2), 1.5f, random.Range(-kArea / 2, kArea / 2)});
            directions.push_back(
                Vector3(random.Range(-1.0f, 1.0f), random.Range(-0.2f, 0.2f), random.Range(-1.0f, 1.0f)).normalized());
        }
        // Let the broadphase settle, as it has in a running game.
        engine.RunFrames(60);
    }
};

float OurRay(Scene& s, int i) {
    RaycastHit hit;
    const size_t k = static_cast<size_t>(i % kRays);
    return s.world->Raycast(s.origins[k], s.directions[k], hit, kRayLength, LayerMask::Everything(),
                            QueryTriggerInteraction::Collide)
               ? hit.distance
               : -1.0f;
}

float RawRay(Scene& s, int i) {
    const size_t k = static_cast<size_t>(i % kRays);
    const Vector3 o = s.origins[k];
    const Vector3 t = o + s.directions[k] * kRayLength;
    const btVector3 from(o.x, o.y, o.z), to(t.x, t.y, t.z);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    s.world->bulletWorld().rayTest(from, to, callback);
    return callback.hasHit() ? callback.m_closestHitFraction * kRayLength : -1.0f;
}

void BM_OurRaycast(benchmark::State& state) {
    Scene s;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(OurRay(s, i++));
    }
}
BENCHMARK(BM_OurRaycast);

void BM_RawBulletRayTest(benchmark::State& state) {
    Scene s;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RawRay(s, i++));
    }
}
BENCHMARK(BM_RawBulletRayTest);

/// Our ray casts over raw rayTest on the same rays, alternating batches so both see the same machine state.
void BM_RaycastRatio(benchmark::State& state) {
    Scene s;
    double ours = 0, raw = 0;
    float sink = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRays; ++i) {
            sink += OurRay(s, i);
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRays; ++i) {
            sink += RawRay(s, i);
        }
        const auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
        raw += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = raw > 0 ? ours / raw : 0.0;
}
BENCHMARK(BM_RaycastRatio);

void BM_MixedQueries(benchmark::State& state) {
    Scene s;
    std::vector<RaycastHit> hits;
    std::vector<Collider*> found;
    hits.reserve(64);
    found.reserve(256);
    float sink = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 1000; ++i) {
            const size_t k = static_cast<size_t>((frame * 1000 + i) % kRays);
            const Vector3 o = s.origins[k];
            const Vector3 d = s.directions[k];
            RaycastHit hit;
            switch (i % 10) {
            case 0:
                sink += static_cast<float>(s.world->OverlapSphere(o, 8.0f, found));
                break;
            case 1:
                sink +=
                    static_cast<float>(s.world->OverlapBox(o, {1.5f, 1.5f, 1.5f}, Quaternion::Euler(0, 30, 0), found));
                break;
            case 2:
                sink += s.world->SphereCast(o, 0.3f, d, hit, 20.0f) ? hit.distance : 0.0f;
                break;
            case 3:
                sink += static_cast<float>(s.world->RaycastAll(o, d, hits, 30.0f));
                break;
            case 4:
                // A hand-made change between queries, as game code makes them.
                s.movers[static_cast<size_t>(i / 10) % s.movers.size()]->SetPosition(o + Vector3(0, 3, 0));
                [[fallthrough]];
            default:
                sink += s.world->Raycast(o, d, hit, 50.0f) ? hit.distance : 0.0f;
                break;
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MixedQueries)->Unit(benchmark::kMillisecond);

/// A physics step with 100 bodies falling among the 5,000 static colliders.
void BM_StepWithBodies(benchmark::State& state) {
    Scene s;
    RandomGenerator& random = s.engine.random();
    for (int i = 0; i < 100; ++i) {
        GameObject& go = s.engine.CreateGameObject("Body");
        go.transform().SetPosition(
            {random.Range(-50.0f, 50.0f), random.Range(5.0f, 30.0f), random.Range(-50.0f, 50.0f)});
        go.AddComponent<SphereCollider>().SetRadius(0.3f);
        go.AddComponent<Rigidbody>();
    }
    for (auto _ : state) {
        s.world->FixedStep(s.engine, 0.02f);
    }
}
BENCHMARK(BM_StepWithBodies)->Unit(benchmark::kMicrosecond);

/// N static boxes laid out as a built town: a grid of pieces, nothing moving, no bodies.
struct StaticPieces {
    Engine engine;
    PhysicsWorld* world = nullptr;

    explicit StaticPieces(int count) {
        engine.log().SetEchoToStderr(false);
        world = &engine.System<PhysicsWorld>();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            GameObject& go = engine.CreateGameObject("Piece");
            go.transform().SetPosition(
                {static_cast<float>(i % side) * 3.0f, 1.0f, static_cast<float>(i / side) * 3.0f});
            go.AddComponent<BoxCollider>().SetSize({2.5f, 2.0f, 0.25f});
        }
        world->SyncTransforms();
        for (int i = 0; i < 10; ++i) {
            world->FixedStep(engine, 0.02f);
        }
    }
};

/// Our step over Bullet's own on the same world; the two sides alternate which goes first, so neither always runs
/// on a cache the other warmed.
void BM_StaticStepRatio(benchmark::State& state) {
    StaticPieces s(static_cast<int>(state.range(0)));
    btDiscreteDynamicsWorld& bullet = s.world->bulletWorld();
    double ours = 0, raw = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool runOurs = (side == 0) == oursFirst;
            const auto t0 = std::chrono::steady_clock::now();
            if (runOurs) {
                s.world->FixedStep(s.engine, 0.02f);
            } else {
                bullet.stepSimulation(0.02f, 0, 0.02f);
            }
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
            (runOurs ? ours : raw) += ns;
        }
        oursFirst = !oursFirst;
    }
    state.counters["ratio"] = raw > 0 ? ours / raw : 0.0;
    state.counters["ours_us"] = benchmark::Counter(ours / 1000.0 / static_cast<double>(state.iterations()));
    state.counters["bullet_us"] = benchmark::Counter(raw / 1000.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StaticStepRatio)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
