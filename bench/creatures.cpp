// A frame of the shipped City with many active creatures: perception, planning, agents and animation, as engine
// time per frame and per creature, split by phase, and how the cost per creature grows from 50 to 200 creatures.

#include "app/runner.h"
#include "creatures/ai_brain.h"
#include "creatures/ai_settings.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/random.h"
#include "platform/navigation/navigation_system.h"
#include "shipped_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace kindling {
namespace {

enum class Phase { Bodies, Sight, Full };

/// Milliseconds of engine time per frame of the City with `count` zombies scattered over the plaza, with only
/// their bodies (animator and agent), also their sight, or everything running.
double FrameMs(int count, Phase phase, int frames) {
    Engine engine(ShippedDataSettings("creatures"));
    engine.log().SetEchoToStderr(false);
    DataErrors errors;
    if (!LoadGameData(engine, errors) || !engine.System<SceneManager>().LoadScene("City")) {
        return -1.0;
    }
    engine.RunFrames(2);
    TemplateLibrary& templates = engine.System<TemplateLibrary>();
    for (int i = 0; i < count; ++i) {
        // A ring of rings round the player's start, clear of the barrier and the benches.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        const float radius = 7.0f + static_cast<float>(i % 5) * 2.2f;
        const Vector3 at(radius * std::cos(angle), 0.0f, -6.0f + radius * std::sin(angle));
        NavMeshHit hit;
        const Vector3 place = NavMesh::SamplePosition(at, hit, 3.0f, NavMesh::AllAreas) ? hit.position : at;
        GameObject* zombie =
            templates.Instantiate("Zombie", place, Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0));
        if (!zombie) {
            return -1.0;
        }
        if (phase != Phase::Full) {
            zombie->GetComponent<AIBrain>()->SetEnabled(false);
        }
        if (phase == Phase::Bodies) {
            zombie->GetComponent<AISettings>()->SetEnabled(false);
        }
    }
    engine.RunFrames(120);
    // The fastest of several runs of frames: on a shared machine a slow run is another program's time.
    constexpr int kRuns = 6;
    const int perRun = std::max(1, frames / kRuns);
    double best = 0.0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrames(perRun);
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count() / perRun;
        best = run == 0 ? ms : std::min(best, ms);
    }
    return best;
}

/// Microseconds per creature of each phase with `count` creatures, over a City frame without any.
struct PhaseCosts {
    double full = 0, bodies = 0, sight = 0, planningMoving = 0;
};

PhaseCosts MeasurePhases(int count, double none, int frames) {
    const double bodies = FrameMs(count, Phase::Bodies, frames);
    const double sight = FrameMs(count, Phase::Sight, frames);
    const double full = FrameMs(count, Phase::Full, frames);
    const double scale = 1000.0 / count;
    return {(full - none) * scale, (bodies - none) * scale, (sight - bodies) * scale, (full - sight) * scale};
}

/// Cost per creature at the larger count over the cost per creature at a quarter of it: 1 is linear growth.
double Growth(double many, double few) {
    return few > 0 ? many / few : 0.0;
}

void BM_CreatureFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    constexpr int kFrames = 600;
    double none = 0;
    PhaseCosts many, few;
    for (auto _ : state) {
        none = FrameMs(0, Phase::Full, kFrames);
        many = MeasurePhases(count, none, kFrames);
        few = MeasurePhases(count / 4, none, kFrames);
    }
    state.counters["creatures"] = count;
    state.counters["ms_frame_city"] = none;
    state.counters["ms_frame_creatures"] = many.full * count / 1000.0;
    state.counters["us_per_creature"] = many.full;
    state.counters["us_bodies"] = many.bodies;
    state.counters["us_sight"] = many.sight;
    state.counters["us_planning_moving"] = many.planningMoving;
    state.counters["growth_ratio"] = Growth(many.full, few.full);
    state.counters["growth_bodies"] = Growth(many.bodies, few.bodies);
    state.counters["growth_sight"] = Growth(many.sight, few.sight);
    state.counters["growth_planning_moving"] = Growth(many.planningMoving, few.planningMoving);
}
BENCHMARK(BM_CreatureFrame)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
