// Engine dispatch costs against plain loops over the same objects.
//
// BM_UpdateDispatch / BM_PlainVirtualLoop is the overhead of the engine's Update phase (goal: at most 1.3);
// BM_ResumeWaitingRoutines is the cost of one frame in which 10,000 routines wake from NextFrame.
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kindling {
namespace {

constexpr int kCount = 10000;

class Spinner : public Component {
public:
    void Update() override { m_Angle += 0.5f; }
    float angle() const { return m_Angle; }

private:
    float m_Angle = 0.0f;
};

struct Quiet {
    Engine engine;
    Quiet() { engine.log().SetEchoToStderr(false); }
};

void BM_UpdateDispatch(benchmark::State& state) {
    Quiet q;
    std::vector<Spinner*> spinners;
    for (int i = 0; i < kCount; ++i) {
        spinners.push_back(&q.engine.CreateGameObject("S").AddComponent<Spinner>());
    }
    q.engine.Tick();
    // Pause physics so a frame is Start (none left) + Update + LateUpdate + routines: the dispatch itself.
    q.engine.time().SetTimeScale(0.0f);
    for (auto _ : state) {
        q.engine.Tick();
    }
    benchmark::DoNotOptimize(spinners.front()->angle());
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_UpdateDispatch);

void BM_PlainVirtualLoop(benchmark::State& state) {
    Quiet q;
    std::vector<Component*> components;
    for (int i = 0; i < kCount; ++i) {
        components.push_back(&q.engine.CreateGameObject("S").AddComponent<Spinner>());
    }
    for (auto _ : state) {
        for (Component* c : components) {
            c->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

class Waiter : public Component {
public:
    Routine C_Loop() {
        for (;;) {
            ++m_Wakes;
            co_await NextFrame{};
        }
    }
    long long wakes() const { return m_Wakes; }

private:
    long long m_Wakes = 0;
};

void BM_ResumeWaitingRoutines(benchmark::State& state) {
    Quiet q;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kCount; ++i) {
        Waiter& w = q.engine.CreateGameObject("W").AddComponent<Waiter>();
        w.StartCoroutine(w.C_Loop());
        waiters.push_back(&w);
    }
    q.engine.time().SetTimeScale(0.0f);
    q.engine.Tick();
    for (auto _ : state) {
        q.engine.Tick();
    }
    benchmark::DoNotOptimize(waiters.front()->wakes());
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ResumeWaitingRoutines);

/// Reports dispatch time over the plain loop as the counter "ratio".
void BM_DispatchRatio(benchmark::State& state) {
    Quiet q;
    std::vector<Component*> components;
    for (int i = 0; i < kCount; ++i) {
        components.push_back(&q.engine.CreateGameObject("S").AddComponent<Spinner>());
    }
    q.engine.Tick();
    q.engine.time().SetTimeScale(0.0f);
    double engineNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        q.engine.Tick();
        auto t1 = std::chrono::steady_clock::now();
        for (Component* c : components) {
            c->Update();
        }
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ratio"] = plainNs > 0 ? engineNs / plainNs : 0.0;
}
BENCHMARK(BM_DispatchRatio);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
