/*
 * Gives the save tests their sample types and a fixture that runs a real save store. The fixture
 * registers the types when it is built and again after each Restart, and its raw file helpers let
 * a test go past the store to plant or inspect the bytes on disk.
 */
#pragma once

#include "platform/save/save_store.h"
#include "support/engine_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kindling::test {

// Small record types standing in for the game's: a value record, a polymorphic pair and an enumeration.
struct Stack {
    int count = 0;
    // A default other than zero lets a test tell a member that was missing from one that was read
    // as 0.
    float weight = 9.5f;

    static void DescribeSave(RecordLayout<Stack>& layout) {
        layout.Field("count", &Stack::count).Field("weight", &Stack::weight);
    }
    bool operator==(const Stack&) const = default;
};

struct Animal {
    virtual ~Animal() = default;
    std::string name;
    static void DescribeSave(RecordLayout<Animal>& layout) { layout.Field("name", &Animal::name); }
};

struct Wolf : Animal {
    int packSize = 0;
    static void DescribeSave(RecordLayout<Wolf>& layout) {
        // The inherited name is listed here again, ahead of the member Wolf adds.
        layout.Field("name", &Wolf::name).Field("packSize", &Wolf::packSize);
    }
};

enum class Kind : int { Stone = 1, Wood = 3 };

// Orders by x, then y, then z with no tolerance, so vectors that differ in the last bit are
// separate keys. A NaN component would break the strict ordering std::map relies on.
struct ExactVectorLess {
    bool operator()(const Vector3& a, const Vector3& b) const {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    }
};
using LootMap = std::map<Vector3, std::vector<std::shared_ptr<Stack>>, ExactVectorLess>;

inline void RegisterTestTypes(SaveTypes& types) {
    types.Register<Stack>("Stack");
    types.Register<Animal>("Animal");
    types.Register<Wolf>("Wolf");
    types.RegisterBase<Wolf, Animal>();
    types.RegisterEnum<Kind>("Kind");
}

/// An engine whose save store knows the test types, with helpers to put and read the raw file.
class SaveTest : public EngineTest {
protected:
    SaveTest() { Prepare(); }

    // Looked up on each call, so it still finds the right store after the engine has been
    // restarted.
    SaveStore& store() { return engine().System<SaveStore>(); }
    void Prepare() { RegisterTestTypes(store().types()); }
    void Restart() {
        RestartEngine();
        Prepare();
    }
    std::string PathOf(const std::string& name = "SaveFile.txt") { return store().FullPath(name); }
    void WriteRaw(const std::string& text, const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the bytes and their offsets as given. The temporary stream closes at
        // the end of the statement, so the text is on file before the next call.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    std::string ReadRaw(const std::string& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

} // namespace kindling::test
