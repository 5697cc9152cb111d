/*
 * Fixes the exact text of a save file and checks that the reader gets the same values back from
 * it. One test saves a value of each kind, compares the whole file with a literal, then restarts
 * and loads the values again. Another sends difficult floats through the file and compares their
 * bits. The last one gives the reader hand-written text in forms that the writer does not use. A
 * change to the expected text is a change of file format, and saves already written would still
 * have to load.
 */
#include "platform/engine/transform.h"
#include "save_test_types.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kindling::test {
namespace {

using SaveLayoutTest = SaveTest;

// Entries stand in the order in which they were saved, without spaces, each as an object of
// "__type" and "value". Reordering the Save calls therefore changes the expected text too.
TEST_F(SaveLayoutTest, EveryValueKindIsWrittenByteForByte) {
    GameObject& parent = Make("Base");
    // The child has a parent so that the saved transform holds a real parent serial.
    GameObject& child = Make("Player", &parent);
    child.transform().SetLocalPosition({1, 2, 3});

    auto wolf = std::make_shared<Wolf>();
    wolf->name = "Grey";
    wolf->packSize = 4;
    LootMap loot;
    // The map is keyed by a Vector3, which the file writes as an object in the place of a key.
    // That is not standard JSON, so an ordinary JSON parser would reject the file. The null item
    // checks that gaps in a list survive.
    loot[{0, 1, 2}] = {std::make_shared<Stack>(Stack{5, 0.25f}), nullptr};
    const float inf = std::numeric_limits<float>::infinity();

    // The batch collects the saves below, and Commit writes them together. Its result is asserted
    // because the file is read straight afterwards.
    SaveBatch batch = store().BeginBatch();
    store().Save("int", -7);
    // This is 2^53 + 1, the first whole number that a double cannot hold. A path through double
    // would turn it into 9007199254740992.
    store().Save("long", int64_t{9007199254740993});
    store().Save("ulong", std::numeric_limits<uint64_t>::max());
    // Both 0.1f and 0.1 must be written as 0.1, so a float has to be formatted as a float. Widened
    // to double first, it would come out as 0.10000000149011612.
    store().Save("float", 0.1f);
    store().Save("double", 0.1);
    store().Save("bool", true);
    store().Save("string", std::string("q\"b\\s/t\tn\nc\x01\xC3\xA9"));
    store().Save("none", std::shared_ptr<Stack>());
    store().Save("look", Vector2{1.5f, -2});
    store().Save("position", Vector3{1, 2.25f, -3});
    store().Save("rotation", Quaternion{});
    store().Save("tint", Color{1, 0.5f, 0, 1});
    store().Save("list", std::vector<int>{1, 2, 3});
    // Given as b, a but written as a, b, because std::set keeps its items sorted.
    store().Save("set", std::set<std::string>{"b", "a"});
    store().Save("map", std::map<std::string, int>{{"a", 1}, {"b", 2}});
    store().Save("loot", loot);
    store().Save("stack", Stack{2, 1.5f});
    // The pointer's static type is Animal, which becomes the outer "__type". The value carries a
    // second "__type" of Wolf, from which the reader knows which class to create.
    store().Save("pet", std::shared_ptr<Animal>(wolf));
    // An enum is written as its number, here 3, so renumbering Kind would change the meaning of
    // old saves.
    store().Save("kind", Kind::Wood);
    store().Save("transform", TransformRecord::Of(child.transform()));
    store().Save("sound", AssetReference{"Audio/Chop"});
    // An empty reference is written as null, not as an empty string.
    store().Save("no sound", AssetReference{});
    // NaN and the infinities are written as bare words, which standard JSON does not allow.
    // Negative zero keeps its sign, and 1e-45f stands for the smallest positive float.
    store().Save("specials", std::vector<float>{std::nanf(""), inf, -inf, -0.0f, 1e-45f, 3.4028235e38f});
    ASSERT_TRUE(batch.Commit());

    // Serials are given out at run time, so this part is built from the live objects: the
    // transform's own serial, its object's, then that of the parent's transform.
    const std::string transform =
        "{\"__id\":" + std::to_string(child.transform().serial()) + ",\"goID\":" + std::to_string(child.serial()) +
        ",\"parent\":" + std::to_string(parent.transform().serial()) +
        ",\"localPosition\":{\"x\":1,\"y\":2,\"z\":3},\"localRotation\":{\"x\":0,\"y\":0,\"z\":0,\"w\":1},"
        "\"localScale\":{\"x\":1,\"y\":1,\"z\":1}}";
    const std::string expected =
        R"({"int":{"__type":"int","value":-7},)"
        R"("long":{"__type":"long","value":9007199254740993},)"
        R"("ulong":{"__type":"ulong","value":18446744073709551615},)"
        R"("float":{"__type":"float","value":0.1},)"
        R"("double":{"__type":"double","value":0.1},)"
        R"("bool":{"__type":"bool","value":true},)"
        R"("string":{"__type":"string","value":"q\"b\\s\/t\tn\nc\u0001)"
        "\xC3\xA9"
        R"("},)"
        R"("none":{"__type":"Stack","value":null},)"
        R"("look":{"__type":"Vector2","value":{"x":1.5,"y":-2}},)"
        R"("position":{"__type":"Vector3","value":{"x":1,"y":2.25,"z":-3}},)"
        R"("rotation":{"__type":"Quaternion","value":{"x":0,"y":0,"z":0,"w":1}},)"
        R"("tint":{"__type":"Color","value":{"r":1,"g":0.5,"b":0,"a":1}},)"
        R"("list":{"__type":"List<int>","value":[1,2,3]},)"
        R"("set":{"__type":"Set<string>","value":["a","b"]},)"
        R"("map":{"__type":"Map<string,int>","value":{"a":1,"b":2}},)"
        R"("loot":{"__type":"Map<Vector3,List<Stack>>","value":{{"x":0,"y":1,"z":2}:[{"count":5,"weight":0.25},null]}},)"
        R"("stack":{"__type":"Stack","value":{"count":2,"weight":1.5}},)"
        R"("pet":{"__type":"Animal","value":{"__type":"Wolf","name":"Grey","packSize":4}},)"
        R"("kind":{"__type":"Kind","value":3},)"
        R"("transform":{"__type":"Transform","value":)" +
        transform +
        R"(},)"
        R"("sound":{"__type":"AssetReference","value":"Audio\/Chop"},)"
        R"("no sound":{"__type":"AssetReference","value":null},)"
        R"("specials":{"__type":"List<float>","value":[NaN,Infinity,-Infinity,-0,1e-45,3.4028235e+38]}})";
    EXPECT_EQ(ReadRaw(PathOf()), expected);

    // Everything reads back as written, in a new run.
    const uint64_t parentId = parent.transform().serial();
    // The parent's serial was copied out first, so the later comparison does not touch objects of
    // the earlier run.
    Restart();
    EXPECT_EQ(store().Load<int>("int"), -7);
    EXPECT_EQ(store().Load<int64_t>("long"), int64_t{9007199254740993});
    EXPECT_EQ(store().Load<uint64_t>("ulong"), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(store().Load<float>("float"), 0.1f);
    EXPECT_EQ(store().Load<double>("double"), 0.1);
    EXPECT_EQ(store().Load<bool>("bool"), true);
    EXPECT_EQ(store().Load<std::string>("string"), std::string("q\"b\\s/t\tn\nc\x01\xC3\xA9"));
    // Load returns an optional. A saved null is an optional that holds a null pointer, which
    // differs from the empty optional of a failed load.
    EXPECT_EQ(store().Load<std::shared_ptr<Stack>>("none"), std::optional<std::shared_ptr<Stack>>(nullptr));
    EXPECT_EQ(store().Load<Vector2>("look"), (Vector2{1.5f, -2}));
    EXPECT_EQ(store().Load<Vector3>("position"), (Vector3{1, 2.25f, -3}));
    EXPECT_EQ(store().Load<Color>("tint"), (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(store().Load<std::set<std::string>>("set"), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(store().Load<Stack>("stack"), (Stack{2, 1.5f}));
    EXPECT_EQ(store().Load<Kind>("kind"), Kind::Wood);
    EXPECT_EQ(store().Load<AssetReference>("sound"), AssetReference{"Audio/Chop"});
    EXPECT_EQ(store().Load<AssetReference>("no sound"), AssetReference{});

    const auto readLoot = store().Load<LootMap>("loot");
    ASSERT_TRUE(readLoot.has_value());
    ASSERT_EQ(readLoot->size(), 1u);
    const auto& items = readLoot->at({0, 1, 2});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(*items[0], (Stack{5, 0.25f}));
    EXPECT_EQ(items[1], nullptr);

    const auto pet = store().Load<std::shared_ptr<Animal>>("pet");
    // Both layers are checked: that the key was loaded, and that the pointer inside is not null.
    ASSERT_TRUE(pet && *pet);
    // The cast succeeds only if the reader created a real Wolf and not a plain Animal.
    const auto* readWolf = dynamic_cast<const Wolf*>(pet->get());
    ASSERT_NE(readWolf, nullptr);
    EXPECT_EQ(readWolf->name, "Grey");
    EXPECT_EQ(readWolf->packSize, 4);

    const auto record = store().Load<TransformRecord>("transform");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->localPosition, (Vector3{1, 2, 3}));
    // The record refers to the parent by serial number, not by pointer.
    EXPECT_EQ(record->parent, parentId);
    EXPECT_TRUE(log().errors().empty());
}

// Each value is saved, the store is restarted, and the value is loaded in the new run. 16777217 is
// 2^24 + 1, which no float can hold, so the literal is already 16777216 before it is saved.
TEST_F(SaveLayoutTest, FloatEdgeValuesReadBackAsWritten) {
    const float values[] = {0.1f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            -0.0f,
                            16777217.0f,
                            1e20f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (const float value : values) {
        store().Save("f", value);
        Restart();
        const auto read = store().Load<float>("f");
        ASSERT_TRUE(read.has_value()) << value;
        // Comparing bytes catches a lost sign on zero, since -0.0f == 0.0f is true.
        EXPECT_EQ(std::memcmp(&*read, &value, sizeof value), 0) << "written " << value << ", read " << *read;
    }
    // NaN is tested apart because the text NaN does not record its bits. The default of 0.0f makes
    // a failed load fail the check, as zero is not NaN.
    store().Save("f", std::numeric_limits<float>::quiet_NaN());
    Restart();
    EXPECT_TRUE(std::isnan(store().Load<float>("f", 0.0f)));
}

TEST_F(SaveLayoutTest, TheReaderTakesWhitespaceEscapesAndOtherNumberForms) {
    WriteRaw(" {\n \"a\" : { \"__type\" : \"float\" , \"value\" : 25E-1 } ,\r\n"
             "\"\\u0062\":{\"value\":\"\\ud83d\\ude00 \\u00e9\",\"__type\":\"string\"},"
             "\"c\":{\"__type\":\"float\",\"value\":1e-50},"
             "\"d\":{\"__type\":\"List<int>\",\"value\":[ ]}\t}\n",
             PathOf());
    EXPECT_EQ(store().Load<float>("a"), 2.5f);
    EXPECT_EQ(store().Load<std::string>("b"), std::string("\xF0\x9F\x98\x80 \xC3\xA9"));
    EXPECT_EQ(store().Load<float>("c"), 0.0f) << "too small for a float reads as zero";
    EXPECT_EQ(store().Load<std::vector<int>>("d"), std::vector<int>{});
    // Rounding 1e-50 down to zero must not be logged as an error either.
    EXPECT_TRUE(log().errors().empty());
}

} // namespace
} // namespace kindling::test
