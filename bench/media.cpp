// Costs of the media services' per-frame and per-effect paths against baselines in the same run.
//
// BM_AnimatorPass / BM_DirectAdvance: the animation system's frame pass over 1,000 animators against calling
// Advance on each directly (the pass's own overhead; goal: at most 1.1).
// BM_PoolSpawnRelease / BM_InstantiateDestroy: placing an effect from the pool against copying and destroying
// it (goal: well below 1).
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/engine/engine.h"
#include "platform/pool/pool_manager.h"

#include <benchmark/benchmark.h>

namespace kindling {
namespace {

constexpr int kAnimators = 1000;

// Engine with 1,000 animators that share one controller. Both animator benchmarks build their own,
// so the system pass and the direct calls start from the same setup. The pointers in `animators`
// refer to components created through `engine` and are for use only while it lives.
struct Scene {
    Engine engine;
    std::vector<Animator*> animators;

    Scene() {
        engine.log().SetEchoToStderr(false);
        auto& animation = engine.System<AnimationSystem>();
        AnimationClip walk;
        walk.name = "Walk";
        walk.length = 1.0f;
        walk.loop = true;
        walk.events.resize(2);
        walk.events[0].time = 0.25f;
        walk.events[0].functionName = "Step";
        walk.events[1].time = 0.75f;
        walk.events[1].functionName = "Step";
        AnimatorController controller;
        controller.name = "Creature";
        controller.parameters = {{"Walk", AnimatorParameterType::Bool}, {"Attack", AnimatorParameterType::Trigger}};
        AnimatorLayer layer;
        // Braced initialisers are evaluated left to right, so AddClip has run for the first state
        // before FindClip looks up "Walk" for the second. Swapping the two calls would look the
        // clip up before it is added.
        layer.states = {{"Idle", animation.AddClip(walk), 1.0f, ""}, {"Walk", animation.FindClip("Walk"), 1.0f, ""}};
        // The bool "Walk" alone drives both transitions: true leads from Idle to Walk, false leads
        // back.
        layer.transitions = {{"Idle", "Walk", {{AnimatorConditionMode::If, "Walk", 0.0f}}, false, 1.0f, false},
                             {"Walk", "Idle", {{AnimatorConditionMode::IfNot, "Walk", 0.0f}}, false, 1.0f, false}};
        controller.layers = {layer};
        const auto shared = animation.AddController(controller);
        for (int i = 0; i < kAnimators; ++i) {
            Animator& animator = engine.CreateGameObject("Creature").AddComponent<Animator>();
            animator.SetController(shared);
            // Even indices get true and odd ones false, so 500 animators are asked to walk and 500
            // to stay idle.
            animator.SetBool("Walk", i % 2 == 0);
            animators.push_back(&animator);
        }
        // One frame runs before any timing, which keeps first-tick work out of the loops;
        // BM_DirectAdvance also reads its deltaTime after it.
        engine.Tick();
    }
};

void BM_AnimatorPass(benchmark::State& state) {
    Scene scene;
    auto& animation = scene.engine.System<AnimationSystem>();
    for (auto _ : state) {
        // Calls the pass alone instead of Tick, so the rest of a frame is not timed.
        animation.AfterUpdate(scene.engine);
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimatorPass);

void BM_DirectAdvance(benchmark::State& state) {
    Scene scene;
    // Read once, so every Advance in the loop gets the same step.
    const float dt = scene.engine.time().deltaTime();
    for (auto _ : state) {
        for (Animator* animator : scene.animators) {
            animator->Advance(dt);
        }
        // Makes the compiler treat the animators' writes as observed, so it cannot drop them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_DirectAdvance);

void BM_PoolSpawnRelease(benchmark::State& state) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    GameObject& decal = engine.CreateGameObject("Decal");
    engine.CreateGameObject("Child").transform().SetParent(&decal.transform());
    decal.SetActive(false);
    Pool& pool = engine.System<PoolManager>().pool("Pool");
    for (auto _ : state) {
        GameObject& instance = pool.Spawn(decal, {1, 2, 3}, Quaternion::identity(), 3);
        // Released within the same iteration, so at most one instance is out at a time.
        pool.Despawn(instance);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolSpawnRelease);

void BM_InstantiateDestroy(benchmark::State& state) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    GameObject& decal = engine.CreateGameObject("Decal");
    engine.CreateGameObject("Child").transform().SetParent(&decal.transform());
    decal.SetActive(false);
    for (auto _ : state) {
        GameObject& instance = engine.Instantiate(decal, {1, 2, 3}, Quaternion::identity());
        engine.Destroy(instance);
        // The tick sits inside the timed loop, so the figure covers a whole engine frame besides
        // the copy and the destroy.
        engine.Tick();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateDestroy);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
