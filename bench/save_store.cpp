// The save store's writer and reader against nlohmann ordered_json on the same world of 10,000 item records
// (items with properties, positions, lists, a map with position keys), in memory (the disk is left out).
//
// BM_SaveStoreWrite / BM_JsonWrite: the values to text (the JSON side builds its document and dumps it).
// BM_SaveStoreRead / BM_JsonRead: text back to the values (the JSON side parses and converts).
// BM_Speedups reports both in one run as the counters "write_speedup" and "read_speedup" (JSON time over the
// store's time; goal: at least 3 each).
#include "platform/save/save_store.h"
#include "platform/engine/engine.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kindling {
namespace {

using Json = nlohmann::ordered_json;

// Member order matters as much as the names, because MakeItem and ItemFromJson fill a Property by
// position in braces. The names given in DescribeSave are repeated by hand in ToJson and
// ItemFromJson, so a field added here must be added there too, or the two formats no longer carry
// the same data.
struct Property {
    std::string name;
    int type = 0;
    float current = 0;
    float maximum = 0;
    int amount = 0;
    static void DescribeSave(RecordLayout<Property>& layout) {
        layout.Field("m_Name", &Property::name)
            .Field("m_Type", &Property::type)
            .Field("m_Current", &Property::current)
            .Field("m_Max", &Property::maximum)
            .Field("m_Int", &Property::amount);
    }
};

// Held through shared_ptr wherever it is used, so that an empty container slot can be a null
// pointer instead of a blank Item.
struct Item {
    std::string name;
    int id = 0;
    int stack = 0;
    std::vector<Property> properties;
    static void DescribeSave(RecordLayout<Item>& layout) {
        layout.Field("m_Name", &Item::name)
            .Field("m_Id", &Item::id)
            .Field("m_CurrentInStack", &Item::stack)
            .Field("m_CurrentPropertyValues", &Item::properties);
    }
};

// MakeWorld and JsonRead build this by position in braces, so reordering the members means
// changing both.
struct Pickup {
    std::shared_ptr<Item> item;
    Vector3 position;
    Vector3 rotation;
    bool isABag = false;
    static void DescribeSave(RecordLayout<Pickup>& layout) {
        layout.Field("theSavableItem", &Pickup::item)
            .Field("position", &Pickup::position)
            .Field("rotation", &Pickup::rotation)
            .Field("isABag", &Pickup::isABag);
    }
};

// Orders by x, then y, then z, so (1, 5, 0) comes before (2, 0, 0). Two positions are the same key
// only when all three parts are equal. A NaN part would break the strict ordering std::map relies
// on; MakeWorld makes none.
struct VectorLess {
    bool operator()(const Vector3& a, const Vector3& b) const {
        return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
    }
};
using Containers = std::map<Vector3, std::vector<std::shared_ptr<Item>>, VectorLess>;

// One member for each of the three top-level keys that both writers emit and both readers look up.
struct World {
    std::vector<Pickup> pickups;
    Containers containers;
    std::vector<Vector3> minable;
};

// Depends on i alone, so every run measures the same data. For i = 4 it gives a "Stone Axe" with
// id 1004, a stack of 5, Durability 98.52 and, as 4 is even, a second property Ammo with amount 4.
std::shared_ptr<Item> MakeItem(int i) {
    auto item = std::make_shared<Item>();
    item->name = i % 3 == 0 ? "Wood" : (i % 3 == 1 ? "Stone Axe" : "Canned Beans");
    item->id = 1000 + i % 97;
    item->stack = 1 + i % 20;
    item->properties.push_back({"Durability", 4, 100.0f - static_cast<float>(i % 100) * 0.37f, 100.0f, 0});
    if (i % 2 == 0) {
        item->properties.push_back({"Ammo", 1, 0, 0, i % 30});
    }
    return item;
}

// Makes 5000 pickups and 500 containers of 10 slots, which is 10,000 item slots, plus 2000 bare
// positions that hold no item.
World MakeWorld() {
    World world;
    for (int i = 0; i < 5000; ++i) {
        const float f = static_cast<float>(i);
        world.pickups.push_back({MakeItem(i), {f * 0.731f, 12.5f, -f * 0.117f}, {0, f * 3.3f, 0}, i % 50 == 0});
    }
    for (int c = 0; c < 500; ++c) {
        const float f = static_cast<float>(c);
        // x grows with c, so every key is new and the map ends with exactly 500 entries.
        auto& items = world.containers[{f * 4.1f, 3.0f, f * -2.7f}];
        for (int j = 0; j < 10; ++j) {
            // The tenth slot of each container is null, so both formats also have to write and
            // read back empty entries.
            items.push_back(j == 9 ? nullptr : MakeItem(c * 10 + j));
        }
    }
    for (int m = 0; m < 2000; ++m) {
        const float f = static_cast<float>(m);
        world.minable.push_back({f * 1.37f, 0.25f, f * 0.93f});
    }
    return world;
}

// Everything the benchmarks share. The engine is declared first, so it is built before the other
// members and destroyed after them.
struct Fixture {
    Engine engine;
    SaveTypes types;
    SaveLimits limits;
    World world = MakeWorld();
    Fixture() {
        engine.log().SetEchoToStderr(false);
        types.Register<Property>("ItemProperty.Value");
        types.Register<Item>("SavableItem");
        types.Register<Pickup>("ItemPickupSaveData");
    }
};

// Built on the first call and then shared by every benchmark. Each one calls this before its
// timing loop, which keeps building the world out of the measurements. The benchmarks must leave
// the world unchanged, or later ones would measure different data.
Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

// ---- the store ----

std::string StoreWrite(Fixture& f) {
    // A new document on each call, so every iteration pays for the whole write and no value is
    // carried over from the last one.
    SaveDocument document;
    std::string error;
    bool replaced = false;
    document.Store("all item pickups", f.world.pickups, f.types, f.limits, error, replaced);
    document.Store("all container", f.world.containers, f.types, f.limits, error, replaced);
    document.Store("minable", f.world.minable, f.types, f.limits, error, replaced);
    return document.Text();
}

// Expects text made by StoreWrite: the result of each Find is dereferenced directly, so all three
// keys must be present.
World StoreRead(Fixture& f, const std::string& text) {
    SaveDocument document;
    SaveProblem fatal;
    std::vector<SaveProblem> problems;
    // The text is copied into a shared string here, so that copy counts towards the store's read
    // time.
    document.Parse(std::make_shared<const std::string>(text), fatal, problems);
    World world;
    SaveProblem problem;
    SaveDocument::Read(*document.Find("all item pickups"), world.pickups, f.types, f.limits, problem);
    SaveDocument::Read(*document.Find("all container"), world.containers, f.types, f.limits, problem);
    SaveDocument::Read(*document.Find("minable"), world.minable, f.types, f.limits, problem);
    return world;
}

// ---- the same data in JSON shape (maps as arrays of pairs) ----

Json ToJson(const Vector3& v) {
    // A braced list of pairs that each start with a string becomes an object, and ordered_json
    // keeps the keys in the order written.
    return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

Json ToJson(const std::shared_ptr<Item>& item) {
    if (!item) {
        return nullptr;
    }
    // Starts as an explicit array because a default Json is null: an item without properties would
    // otherwise be dumped as null instead of [].
    Json properties = Json::array();
    for (const Property& p : item->properties) {
        properties.push_back({{"m_Name", p.name},
                              {"m_Type", p.type},
                              {"m_Current", p.current},
                              {"m_Max", p.maximum},
                              {"m_Int", p.amount}});
    }
    return Json{{"m_Name", item->name},
                {"m_Id", item->id},
                {"m_CurrentInStack", item->stack},
                {"m_CurrentPropertyValues", std::move(properties)}};
}

// Builds the whole document as a tree and then dumps it, so the time covers both steps. Finished
// parts are moved into their parent, which avoids counting deep copies against the JSON side.
std::string JsonWrite(Fixture& f) {
    Json pickups = Json::array();
    for (const Pickup& p : f.world.pickups) {
        pickups.push_back({{"theSavableItem", ToJson(p.item)},
                           {"position", ToJson(p.position)},
                           {"rotation", ToJson(p.rotation)},
                           {"isABag", p.isABag}});
    }
    Json containers = Json::array();
    for (const auto& [position, items] : f.world.containers) {
        Json list = Json::array();
        for (const auto& item : items) {
            list.push_back(ToJson(item));
        }
        // JSON object keys must be strings, so a map keyed by position becomes an array of
        // [position, items] pairs, which JsonRead takes apart with at(0) and at(1).
        containers.push_back(Json::array({ToJson(position), std::move(list)}));
    }
    Json minable = Json::array();
    for (const Vector3& v : f.world.minable) {
        minable.push_back(ToJson(v));
    }
    Json document = Json::object();
    // Each value is wrapped with a type label. JsonRead goes straight to "value" and does not look
    // at "__type".
    document["all item pickups"] = {{"__type", "List<ItemPickupSaveData>"}, {"value", std::move(pickups)}};
    document["all container"] = {{"__type", "Map<Vector3,List<SavableItem>>"}, {"value", std::move(containers)}};
    document["minable"] = {{"__type", "List<Vector3>"}, {"value", std::move(minable)}};
    return document.dump();
}

// Here and in the other JSON readers, at() throws if a key is missing, whereas operator[] on a
// const Json requires the key to exist.
Vector3 VectorFromJson(const Json& j) {
    return {j.at("x").get<float>(), j.at("y").get<float>(), j.at("z").get<float>()};
}

// The inverse of ToJson for items: JSON null comes back as a null pointer, so empty slots keep
// their place in the list.
std::shared_ptr<Item> ItemFromJson(const Json& j) {
    if (j.is_null()) {
        return nullptr;
    }
    auto item = std::make_shared<Item>();
    item->name = j.at("m_Name").get<std::string>();
    item->id = j.at("m_Id").get<int>();
    item->stack = j.at("m_CurrentInStack").get<int>();
    for (const Json& p : j.at("m_CurrentPropertyValues")) {
        item->properties.push_back({p.at("m_Name").get<std::string>(), p.at("m_Type").get<int>(),
                                    p.at("m_Current").get<float>(), p.at("m_Max").get<float>(),
                                    p.at("m_Int").get<int>()});
    }
    return item;
}

World JsonRead(const std::string& text) {
    const Json document = Json::parse(text);
    World world;
    for (const Json& p : document.at("all item pickups").at("value")) {
        world.pickups.push_back({ItemFromJson(p.at("theSavableItem")), VectorFromJson(p.at("position")),
                                 VectorFromJson(p.at("rotation")), p.at("isABag").get<bool>()});
    }
    for (const Json& pair : document.at("all container").at("value")) {
        // Creates the list on first sight of a position. A repeated position would append to the
        // same list, but the writer emits each key once. Json holds numbers as double, which
        // represents every float exactly, so distinct keys stay distinct.
        auto& items = world.containers[VectorFromJson(pair.at(0))];
        for (const Json& item : pair.at(1)) {
            items.push_back(ItemFromJson(item));
        }
    }
    for (const Json& v : document.at("minable").at("value")) {
        world.minable.push_back(VectorFromJson(v));
    }
    return world;
}

// ---- benchmarks ----

void BM_SaveStoreWrite(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = StoreWrite(f);
        bytes = text.size();
        // Keeps the compiler from dropping the work because its result is otherwise barely used.
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveStoreWrite)->Unit(benchmark::kMillisecond);

void BM_JsonWrite(benchmark::State& state) {
    Fixture& f = TheFixture();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = JsonWrite(f);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

void BM_SaveStoreRead(benchmark::State& state) {
    Fixture& f = TheFixture();
    // Written once before the loop, so only reading is timed.
    const std::string text = StoreWrite(f);
    for (auto _ : state) {
        // The world is destroyed at the end of each pass, so freeing it is part of the measured
        // time, here and in BM_JsonRead alike.
        World world = StoreRead(f, text);
        benchmark::DoNotOptimize(world.pickups.data());
    }
}
BENCHMARK(BM_SaveStoreRead)->Unit(benchmark::kMillisecond);

void BM_JsonRead(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string text = JsonWrite(f);
    for (auto _ : state) {
        World world = JsonRead(text);
        benchmark::DoNotOptimize(world.pickups.data());
    }
}
BENCHMARK(BM_JsonRead)->Unit(benchmark::kMillisecond);

void BM_Speedups(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string storeText = StoreWrite(f);
    const std::string jsonText = JsonWrite(f);
    // Checks that the store's round trip keeps the number of pickups and containers before any
    // time is reported, since a reader that returned early would look fast.
    const World check = StoreRead(f, storeText);
    if (check.pickups.size() != f.world.pickups.size() || check.containers.size() != f.world.containers.size()) {
        state.SkipWithError("the store did not read back what it wrote");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double storeWrite = 0, jsonWrite = 0, storeRead = 0, jsonRead = 0;
    // Returns seconds. The temporaries made by the work die inside the call, so their destruction
    // is timed for both formats.
    const auto time = [](auto&& work) {
        const auto start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    // All four jobs run in every iteration, so a change in the machine's speed during the run
    // affects both formats.
    for (auto _ : state) {
        storeWrite += time([&] { benchmark::DoNotOptimize(StoreWrite(f).size()); });
        jsonWrite += time([&] { benchmark::DoNotOptimize(JsonWrite(f).size()); });
        storeRead += time([&] { benchmark::DoNotOptimize(StoreRead(f, storeText).pickups.size()); });
        jsonRead += time([&] { benchmark::DoNotOptimize(JsonRead(jsonText).pickups.size()); });
    }
    // A ratio of totals over all iterations: 30 ms of JSON against 10 ms of the store gives 3. The
    // guard avoids dividing by zero.
    state.counters["write_speedup"] = storeWrite > 0 ? jsonWrite / storeWrite : 0.0;
    state.counters["read_speedup"] = storeRead > 0 ? jsonRead / storeRead : 0.0;
}
BENCHMARK(BM_Speedups)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kindling

BENCHMARK_MAIN();
