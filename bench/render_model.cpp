// The rendering model's cost in a headless frame of the shipped City, and what a window adds to draw it.
//
// BM_RenderModelShare: the City with 16 looping effects of 20 particles placed in it (as campfires and torches
// would be), its sun and its renderers, against the same City with every renderer, light, sun and effect
// destroyed; both engines tick in turn in each iteration. The counter "share" is the difference over the whole
// frame with the model (goal: below 0.02). "prepare_share" is RenderSystem::PrepareFrame (the sun following the
// sky and the particles moving, which only a window asks for) over the same frame.
#include "app/runner.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/engine.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sun.h"
#include "shipped_data.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace kindling {
namespace {

constexpr int kEffects = 16;

std::unique_ptr<Engine> City(bool withModel) {
    auto engine = std::make_unique<Engine>(ShippedDataSettings(withModel ? "render-with" : "render-without"));
    engine->log().SetEchoToStderr(false);
    DataErrors errors;
    if (!LoadGameData(*engine, errors) || !engine->System<SceneManager>().LoadScene("City")) {
        return nullptr;
    }
    engine->Tick();
    if (withModel) {
        for (int i = 0; i < kEffects; ++i) {
            GameObject& fire = engine->CreateGameObject("Fire");
            fire.transform().SetPosition({static_cast<float>(i % 4) * 3.0f, 0.0f, static_cast<float>(i / 4) * 3.0f});
            fire.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
            ParticleSystem& system = fire.AddComponent<ParticleSystem>();
            system.SetEmissionCount(20);
        }
    } else {
        for (auto* component : engine->FindObjectsOfType<Renderer>(true)) {
            engine->Destroy(*component);
        }
        for (auto* component : engine->FindObjectsOfType<Light>(true)) {
            engine->Destroy(*component);
        }
        for (auto* component : engine->FindObjectsOfType<Sun>(true)) {
            engine->Destroy(*component);
        }
    }
    engine->RunFrames(120);
    return engine;
}

void BM_RenderModelShare(benchmark::State& state) {
    const auto with = City(true), without = City(false);
    if (!with || !without) {
        state.SkipWithError("the shipped data does not load");
        return;
    }
    double withNs = 0, withoutNs = 0, prepareNs = 0;
    RenderSystem& render = with->System<RenderSystem>();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        with->Tick();
        const auto t1 = std::chrono::steady_clock::now();
        without->Tick();
        const auto t2 = std::chrono::steady_clock::now();
        render.PrepareFrame();
        benchmark::ClobberMemory();
        const auto t3 = std::chrono::steady_clock::now();
        withNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        withoutNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        prepareNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
    }
    state.counters["share"] = withNs > 0 ? (withNs - withoutNs) / withNs : 0.0;
    state.counters["prepare_share"] = withNs > 0 ? prepareNs / withNs : 0.0;
    state.counters["frame_us"] = withNs / 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RenderModelShare);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
