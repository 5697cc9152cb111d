// How the engine's object costs grow with the number of objects (1k, 10k, 100k).
//
// BM_CreateThenDestroy/N: making N objects (a transform and one small component each), then destroying them all in
// one frame; "create_ms" and "destroy_ms" per round, "ratio" = destroy / create (goal: at most 1.5 at every size).
// BM_Churn/N: one object made and the oldest destroyed each frame among N; time per frame.
// BM_ChurnRatio: that frame among 100k over the same among 1k, measured in the same run (goal: at most 2).
// BM_MoveHierarchy/N: N objects in chains 100 deep under one root; the root moves and one chain changes parent each
// frame, and every object's world position is read again.
// BM_StaticColliderStep/N: one physics step among N static boxes with nothing moving.
// The ratios are of this thread's CPU time, which other work on the machine does not inflate.
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <deque>

namespace kindling {
namespace {

class Crate : public Component {
public:
    float m_Weight = 1.0f;
};

struct Quiet {
    Engine engine;
    Quiet() {
        engine.log().SetEchoToStderr(false);
        // No physics steps: the frame's own object costs only.
        engine.time().SetTimeScale(0.0f);
    }
};

/// CPU time of this thread, so that the ratios hold on a machine busy with other work.
double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

GameObject& MakeCrate(Engine& engine) {
    GameObject& go = engine.CreateGameObject("Crate");
    go.AddComponent<Crate>();
    return go;
}

void BM_CreateThenDestroy(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Quiet q;
    std::vector<GameObject*> objects(static_cast<size_t>(count));
    double createMs = 0.0, destroyMs = 0.0;
    for (auto _ : state) {
        const double t0 = NowMs();
        for (auto& object : objects) {
            object = &MakeCrate(q.engine);
        }
        const double t1 = NowMs();
        for (GameObject* object : objects) {
            q.engine.Destroy(*object);
        }
        q.engine.Tick();
        const double t2 = NowMs();
        createMs += t1 - t0;
        destroyMs += t2 - t1;
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["create_ms"] = createMs / rounds;
    state.counters["destroy_ms"] = destroyMs / rounds;
    state.counters["ratio"] = createMs > 0 ? destroyMs / createMs : 0.0;
}
BENCHMARK(BM_CreateThenDestroy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// N live objects, oldest first.
struct Crowd {
    Quiet q;
    std::deque<GameObject*> live;
    explicit Crowd(int count) {
        for (int i = 0; i < count; ++i) {
            live.push_back(&MakeCrate(q.engine));
        }
        q.engine.Tick();
    }
    void Frame() {
        live.push_back(&MakeCrate(q.engine));
        q.engine.Destroy(*live.front());
        live.pop_front();
        q.engine.Tick();
    }
};

void BM_Churn(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        crowd.Frame();
    }
}
BENCHMARK(BM_Churn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ChurnRatio(benchmark::State& state) {
    constexpr int kFrames = 200;
    double smallMs = 0.0, largeMs = 0.0;
    for (auto _ : state) {
        // One engine at a time: each crowd is built, measured over the same frames and gone before the next.
        for (int size : {1000, 100000}) {
            Crowd crowd(size);
            const double t0 = NowMs();
            for (int i = 0; i < kFrames; ++i) {
                crowd.Frame();
            }
            (size == 1000 ? smallMs : largeMs) += NowMs() - t0;
        }
    }
    const double frames = static_cast<double>(state.iterations()) * kFrames;
    state.counters["frame_us_1k"] = smallMs * 1000.0 / frames;
    state.counters["frame_us_100k"] = largeMs * 1000.0 / frames;
    state.counters["ratio"] = smallMs > 0 ? largeMs / smallMs : 0.0;
}
BENCHMARK(BM_ChurnRatio)->Unit(benchmark::kMillisecond);

void BM_MoveHierarchy(benchmark::State& state) {
    constexpr int kDepth = 100;
    const int count = static_cast<int>(state.range(0));
    Quiet q;
    GameObject& root = q.engine.CreateGameObject("Root");
    GameObject& other = q.engine.CreateGameObject("Other");
    std::vector<Transform*> chains;
    std::vector<Transform*> all;
    for (int made = 0; made < count; made += kDepth) {
        Transform* parent = &root.transform();
        for (int d = 0; d < kDepth; ++d) {
            GameObject& link = MakeCrate(q.engine);
            link.transform().SetParent(parent, false);
            link.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
            if (d == 0) {
                chains.push_back(&link.transform());
            }
            all.push_back(&link.transform());
            parent = &link.transform();
        }
    }
    float x = 0.0f;
    size_t moved = 0;
    for (auto _ : state) {
        root.transform().SetPosition({x += 0.1f, 0.0f, 0.0f});
        Transform* chain = chains[moved++ % chains.size()];
        chain->SetParent(chain->parent() == &root.transform() ? &other.transform() : &root.transform());
        float sum = 0.0f;
        for (Transform* t : all) {
            sum += t->position().y;
        }
        benchmark::DoNotOptimize(sum);
        q.engine.Tick();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_MoveHierarchy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_StaticColliderStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine.log().SetEchoToStderr(false);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        GameObject& piece = engine.CreateGameObject("Piece");
        piece.transform().SetPosition({static_cast<float>(i % side) * 2.0f, 0.0f, static_cast<float>(i / side) * 2.0f});
        piece.AddComponent<BoxCollider>();
    }
    const float step = engine.time().fixedDeltaTime();
    // The first steps add the new colliders to the world and sort out the broadphase.
    for (int i = 0; i < 3; ++i) {
        engine.Tick(step);
    }
    for (auto _ : state) {
        engine.Tick(step); // exactly one physics step a frame
    }
    state.SetItemsProcessed(state.iterations() * count);
}
#ifdef NDEBUG
BENCHMARK(BM_StaticColliderStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
#else
// A debug build only shows that the benchmark runs; 100k colliders there take the better part of a minute.
BENCHMARK(BM_StaticColliderStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
