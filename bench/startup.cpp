// Start-up cost of designer data as it grows: each template and each scene is built once on trial and thrown
// away, so the cost per object must stay flat.
//
// BM_TemplateLoadRatio: parsing, adding and trial-building 160k templates, per template, over the same for 80k,
// in one run (goal: at most 2). BM_SceneRootsLoadRatio: the same for a scene of 160k roots over one of 80k.
// "objects" is the larger count ("us_per_object"); "us_per_object_half" is for half as many.
// Times are this thread's CPU time, which other work on the machine does not inflate.
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/field_codec.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace kindling {
namespace {

class Crate : public Component {
public:
    float m_Health = 100.0f;
    Vector3 m_Offset;
    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Health", &Crate::m_Health).Field("m_Offset", &Crate::m_Offset);
    }
};

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

std::string TemplatesText(int count) {
    std::string text = R"({"templates": [)";
    for (int i = 0; i < count; ++i) {
        text += i ? "," : "";
        text += R"({"name": "Crate )" + std::to_string(i) +
                R"(", "components": [{"type": "Crate", "fields": {"m_Health": 50, "m_Offset": [0, 1, 0]}}]})";
    }
    return text + "]}";
}

std::string SceneText(int count) {
    std::string text = R"({"name": "Bench", "objects": [)";
    for (int i = 0; i < count; ++i) {
        text += i ? "," : "";
        text += R"({"name": "Crate )" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                R"(, 0, 0], "components": [{"type": "Crate", "fields": {"m_Health": 50}}]})";
    }
    return text + "]}";
}

/// Milliseconds of CPU to load and check `text` as the file the loader is given, in a fresh engine.
template <typename Library>
double LoadMs(const std::string& text, const char* file) {
    Engine engine;
    engine.log().SetEchoToStderr(false);
    engine.System<ComponentRegistry>().Register<Crate>();
    DataErrors errors;
    const double start = NowMs();
    Library& library = engine.System<Library>();
    if (const auto document = DataFolder::ParseJson(text, file, errors)) {
        library.AddDocument(*document, file, errors);
    }
    library.CheckAll(errors);
    const double spent = NowMs() - start;
    if (!errors.empty()) {
        throw std::runtime_error(errors.lines().front());
    }
    return spent;
}

#ifdef NDEBUG
constexpr int kSmall = 80000;
#else
// A debug build only shows that the benchmark runs (the test script runs every one); the figures come from release.
constexpr int kSmall = 8000;
#endif
constexpr int kLarge = 2 * kSmall;

template <typename Library>
void RatioOfSizes(benchmark::State& state, std::string (*makeText)(int), const char* file) {
    const std::string small = makeText(kSmall);
    const std::string large = makeText(kLarge);
    double smallMs = 0.0, largeMs = 0.0;
    for (auto _ : state) {
        smallMs += LoadMs<Library>(small, file);
        largeMs += LoadMs<Library>(large, file);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["objects"] = kLarge;
    state.counters["us_per_object_half"] = smallMs * 1000.0 / rounds / kSmall;
    state.counters["us_per_object"] = largeMs * 1000.0 / rounds / kLarge;
    state.counters["ratio"] = smallMs > 0 ? (largeMs / kLarge) / (smallMs / kSmall) : 0.0;
}

void BM_TemplateLoadRatio(benchmark::State& state) {
    RatioOfSizes<TemplateLibrary>(state, &TemplatesText, "data/templates/bench.json");
}
BENCHMARK(BM_TemplateLoadRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SceneRootsLoadRatio(benchmark::State& state) {
    RatioOfSizes<SceneManager>(state, &SceneText, "data/scenes/bench.json");
}
BENCHMARK(BM_SceneRootsLoadRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
