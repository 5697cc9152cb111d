// Feeds arbitrary bytes to the save file reader: the document's frame first, then every entry read as several
// kinds of value whatever its tag says, and the document written back and read again. Nothing may crash, hang or
// leak, whatever the input.
#include "platform/engine/engine.h"
#include "platform/save/save_store.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kindling {
namespace {

// The virtual destructor makes Item polymorphic, so a shared_ptr<Item> can hold a Bag and destroy
// it correctly.
struct Item {
    virtual ~Item() = default;
    std::string name;
    int count = 0;
    std::vector<float> values;
    static void DescribeSave(RecordLayout<Item>& layout) {
        layout.Field("name", &Item::name).Field("count", &Item::count).Field("values", &Item::values);
    }
};

// Its contents are Item pointers, which may point to further Bags, so one value can nest objects
// to some depth.
struct Bag : Item {
    std::vector<std::shared_ptr<Item>> contents;
    static void DescribeSave(RecordLayout<Bag>& layout) {
        layout.Field("name", &Bag::name).Field("contents", &Bag::contents);
    }
};

// Orders by x, then y, then z, to let Vector3 serve as a map key: (1, 2, 9) comes before (1, 3, 0)
// because y decides once x is equal.
struct VectorLess {
    bool operator()(const Vector3& a, const Vector3& b) const {
        return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
    }
};

struct World {
    Engine engine;
    SaveTypes types;
    World() {
        engine.log().SetEchoToStderr(false);
        types.Register<Item>("Item");
        types.Register<Bag>("Bag");
        types.RegisterBase<Bag, Item>();
    }
};

// The static is built on the first input and kept for the later ones, so the engine and the type
// registrations are set up once per process.
World& TheWorld() {
    static World world;
    return world;
}

// Each call makes its own reader, so every kind of value starts at the beginning of the entry. The
// value and the outcome are dropped: only the reading itself is exercised, and ExpectEnd runs even
// after a failed read.
template <typename T>
void TryRead(const SaveDocument::Entry& entry, const SaveTypes& types, const SaveLimits& limits) {
    SaveReader reader(types, entry.value, entry.offset, limits);
    T value{};
    reader.ReadValue(value);
    reader.ExpectEnd();
}

} // namespace
} // namespace kindling

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace kindling;
    World& world = TheWorld();
    SaveLimits limits;
    limits.maxElements = 4096;
    // Copies the input, since the fuzzer owns data only for the length of this call.
    auto text = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    SaveDocument document;
    SaveProblem fatal;
    std::vector<SaveProblem> problems;
    if (!document.Parse(text, fatal, problems)) {
        return 0;
    }
    for (const SaveDocument::Entry& entry : document.entries()) {
        TryRead<int>(entry, world.types, limits);
        TryRead<float>(entry, world.types, limits);
        TryRead<std::string>(entry, world.types, limits);
        TryRead<std::vector<Vector3>>(entry, world.types, limits);
        TryRead<std::set<std::string>>(entry, world.types, limits);
        TryRead<std::map<Vector3, std::vector<std::shared_ptr<Item>>, VectorLess>>(entry, world.types, limits);
        TryRead<std::shared_ptr<Item>>(entry, world.types, limits);
        TryRead<TransformRecord>(entry, world.types, limits);
        SaveProblem problem;
        std::vector<std::shared_ptr<Item>> items;
        if (SaveDocument::Read(entry, items, world.types, limits, problem)) {
            // What was read must write and read back.
            std::string error;
            bool replaced = false;
            SaveDocument copy;
            // A refused Store ends the check. Once it succeeds, reading back under the same limits
            // must succeed and give as many items; their contents are not compared.
            if (copy.Store("k", items, world.types, limits, error, replaced)) {
                std::vector<std::shared_ptr<Item>> again;
                if (!SaveDocument::Read(*copy.Find("k"), again, world.types, limits, problem) ||
                    again.size() != items.size()) {
                    __builtin_trap();
                }
            }
        }
    }
    // The document written back reads again with the same keys.
    auto written = std::make_shared<const std::string>(document.Text());
    SaveDocument reread;
    problems.clear();
    // The trap turns a failed parse or a different number of entries into a crash the fuzzer
    // records.
    if (!reread.Parse(written, fatal, problems) || reread.entries().size() != document.entries().size()) {
        __builtin_trap();
    }
    return 0;
}
