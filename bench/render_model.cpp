// The rendering model's cost in a headless frame of the shipped City, and what a window adds to draw it.
//
// BM_RenderModelShare: a frame of the City with 16 effects of 20 particles placed in it (as campfires and torches
// would be), its sun, lights and renderers enabled, against a frame with all of them disabled; each iteration
// runs one of each, in turns. The counter "share" is the difference over the frame with the model (goal: below
// 0.02). "prepare_share" is RenderSystem::PrepareFrame (the sun following the sky and the particles moving, which
// only a window asks for) over the same frame.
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
#include <vector>

namespace kindling {
namespace {

constexpr int kEffects = 16;

void BM_RenderModelShare(benchmark::State& state) {
    // One engine at a time: game code reaches the current engine, so the two cases share one.
    Engine engine(ShippedDataSettings("render-model"));
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    if (!LoadGameData(engine, errors) || !engine.System<SceneManager>().LoadScene("City")) {
        state.SkipWithError("the shipped data does not load");
        return;
    }
    engine.Tick();
    for (int i = 0; i < kEffects; ++i) {
        GameObject& fire = engine.CreateGameObject("Fire");
        fire.transform().SetPosition({static_cast<float>(i % 4) * 3.0f, 0.0f, static_cast<float>(i / 4) * 3.0f});
        fire.transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});
        ParticleSystem& system = fire.AddComponent<ParticleSystem>();
        system.SetEmissionCount(20);
    }
    engine.RunFrames(120);
    std::vector<Component*> model;
    for (Component* c : engine.FindObjectsOfType<Renderer>(true)) {
        model.push_back(c);
    }
    for (Component* c : engine.FindObjectsOfType<Light>(true)) {
        model.push_back(c);
    }
    for (Component* c : engine.FindObjectsOfType<Sun>(true)) {
        model.push_back(c);
    }
    for (Component* c : engine.FindObjectsOfType<ParticleSystem>(true)) {
        model.push_back(c);
    }
    const auto setModel = [&](bool on) {
        for (Component* c : model) {
            c->SetEnabled(on);
        }
    };
    RenderSystem& render = engine.System<RenderSystem>();
    double withNs = 0, withoutNs = 0, prepareNs = 0;
    bool withFirst = true;
    const auto timedTick = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Tick();
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        // The two cases swap places every iteration, so neither gets the odd frames or the warmer caches.
        for (const bool with : {withFirst, !withFirst}) {
            setModel(with);
            if (with) {
                withNs += timedTick();
                const auto t0 = std::chrono::steady_clock::now();
                render.PrepareFrame();
                benchmark::ClobberMemory();
                prepareNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
            } else {
                withoutNs += timedTick();
            }
        }
        withFirst = !withFirst;
    }
    state.counters["share"] = withNs > 0 ? (withNs - withoutNs) / withNs : 0.0;
    state.counters["prepare_share"] = withNs > 0 ? prepareNs / withNs : 0.0;
    state.counters["frame_us"] = withNs / 1000.0 / static_cast<double>(state.iterations());
    state.counters["model_components"] = static_cast<double>(model.size());
}
BENCHMARK(BM_RenderModelShare);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
