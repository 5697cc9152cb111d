// Designer-data loading against the raw JSON library, and template instances against copies of live objects.
//
// BM_ParseRatio: the checked parse (duplicate keys, nesting, places in errors) over nlohmann::json::parse of the
// same scene text. BM_InstantiateRatio: building a template from data over Engine::Instantiate of a built copy.
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kindling {
namespace {

// A component with a number, a vector, a list and an object reference, so that building it from
// data exercises several kinds of field.
class Crate : public Component {
public:
    float m_Health = 100.0f;
    int m_Slots = 8;
    Vector3 m_Offset;
    std::vector<std::string> m_Loot;
    Ref<GameObject> m_Lid;
    // The strings are the keys used in the JSON "fields" object, so renaming one here means
    // changing kCrateObject too.
    static void DescribeFields(ComponentFields<Crate>& f) {
        f.Field("m_Health", &Crate::m_Health)
            .Field("m_Slots", &Crate::m_Slots)
            .Field("m_Offset", &Crate::m_Offset)
            .Field("m_Loot", &Crate::m_Loot)
            .Field("m_Lid", &Crate::m_Lid);
    }
};

// The field values differ from the class defaults, such as health 50 against 100, and m_Lid names
// the child object declared at the end.
constexpr const char* kCrateObject =
    R"({"name": "Crate", "position": [1, 2, 3], "components": [{"type": "Crate", "fields": {"m_Health": 50,
      "m_Slots": 12, "m_Offset": [0, 1, 0], "m_Loot": ["Wood", "Stone", "Rope"], "m_Lid": "Lid"}}],
      "children": [{"name": "Lid", "position": [0, 1, 0]}]})";

// Builds a scene called "Bench", the name BM_LoadScene asks for. Objects stand one unit apart
// along x: number 2 is "Crate 2" at [2, 0, 0].
std::string SceneText(int objects) {
    std::string text = R"({"name": "Bench", "objects": [)";
    for (int i = 0; i < objects; ++i) {
        // A comma goes before every object but the first, since JSON allows no trailing comma.
        text += i ? "," : "";
        text += R"({"template": "Crate", "name": "Crate )" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i) + ", 0, 0]}";
    }
    return text + "]}";
}

struct Bench {
    Engine engine;
    DataErrors errors;
    // Registers the Crate type before adding the template that names it.
    Bench() {
        engine.log().SetEchoToStderr(false);
        engine.System<ComponentRegistry>().Register<Crate>();
        const std::string templates = std::string(R"({"templates": [)") + kCrateObject + "]}";
        engine.System<TemplateLibrary>().AddDocument(*DataFolder::ParseJson(templates, "t.json", errors), "t.json",
                                                     errors);
    }
};

template <typename F>
double Nanoseconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void BM_ParseRatio(benchmark::State& state) {
    const std::string text = SceneText(2000);
    DataErrors errors;
    double checked = 0, raw = 0;
    for (auto _ : state) {
        // The parsed result is a temporary that dies inside the timed lambda, so both sides
        // include the cost of freeing their document.
        checked += Nanoseconds([&] { benchmark::DoNotOptimize(DataFolder::ParseJson(text, "s.json", errors)); });
        raw += Nanoseconds([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
    }
    state.counters["ratio"] = raw > 0 ? checked / raw : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseRatio);

void BM_LoadScene(benchmark::State& state) {
    Bench b;
    SceneManager& scenes = b.engine.System<SceneManager>();
    // Parsing happens once, before the loop, so the timing covers building the scene and one frame
    // but not reading the text.
    scenes.AddDocument(*DataFolder::ParseJson(SceneText(1000), "s.json", b.errors), "s.json", b.errors);
    for (auto _ : state) {
        scenes.LoadScene("Bench");
        b.engine.Tick();
    }
    // The 1000 must match the object count given to SceneText above.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadScene);

void BM_InstantiateRatio(benchmark::State& state) {
    Bench b;
    TemplateLibrary& templates = b.engine.System<TemplateLibrary>();
    // This instance stays alive throughout as the source of every copy. It comes from the same
    // template, so both sides produce equivalent crates.
    GameObject& original = *templates.Instantiate("Crate", Vector3(), Quaternion::identity());
    double fromData = 0, copied = 0;
    for (auto _ : state) {
        GameObject* a = nullptr;
        GameObject* c = nullptr;
        fromData += Nanoseconds([&] { a = templates.Instantiate("Crate", Vector3(1, 0, 0), Quaternion::identity()); });
        copied += Nanoseconds([&] { c = &b.engine.Instantiate(original, Vector3(1, 0, 0), Quaternion::identity()); });
        // Destruction and the frame after it run outside the two timed lambdas, so they stay out
        // of the ratio, and the pair is removed before the next round.
        b.engine.Destroy(*a);
        b.engine.Destroy(*c);
        b.engine.Tick();
    }
    // Above 1 means building from data is slower than copying: 300 ns against 200 ns gives 1.5.
    state.counters["ratio"] = copied > 0 ? fromData / copied : 0.0;
}
BENCHMARK(BM_InstantiateRatio);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
