/*
 * Checks the save store as a whole: keys and files, typed and untyped loads, batches, backups and
 * the reports about damaged content. A test typically saves through the store, restarts the engine
 * so that the next load must come from disk, and compares values, raw file text and the exact log
 * lines. The tests on damage write the file by hand instead. Two rules run through them: a save
 * that fails leaves the last written file as it was, and damage inside one entry costs that entry
 * alone.
 */
#include "save_test_types.h"

#include <filesystem>
#include <functional>

namespace kindling::test {
namespace {

using SaveStoreTest = SaveTest;

TEST_F(SaveStoreTest, KeysAreReplacedOneByOneAndSurviveARestart) {
    // The path used when a call names none. It belongs to the running store, so it is set again
    // after the restart below.
    store().defaultSettings().path = "RK 1.4";
    EXPECT_EQ(store().FullPath("RK 1.4"), settings().saveFolder + "/RK 1.4");
    EXPECT_FALSE(store().FileExists("RK 1.4"));
    EXPECT_EQ(store().Load("time", int64_t{2387260800}), 2387260800) << "absent file: the default, quietly";

    store().Save("time", int64_t{100});
    store().Save("player money", 12.5f);
    // Saving a key again replaces its value in place: "time" keeps its position before "player
    // money" in the list of keys.
    store().Save("time", int64_t{200});
    EXPECT_TRUE(store().FileExists("RK 1.4"));
    EXPECT_EQ(store().Keys(), (std::vector<std::string>{"time", "player money"}));

    Restart();
    store().defaultSettings().path = "RK 1.4";
    EXPECT_TRUE(store().KeyExists("time"));
    EXPECT_FALSE(store().KeyExists("minable"));
    EXPECT_EQ(store().Load<int64_t>("time"), 200);
    // A load with a default stays quiet about a missing key, while the load without one further
    // down returns nothing and logs an error.
    EXPECT_EQ(store().Load("player vital health", 100.0f), 100.0f);
    EXPECT_TRUE(log().errors().empty());

    EXPECT_FALSE(store().Load<float>("minable").has_value());
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{"Save file \"" + PathOf("RK 1.4") + "\": key \"minable\" does not exist."}));

    store().DeleteFile("RK 1.4");
    EXPECT_FALSE(store().FileExists("RK 1.4"));
    // Two saves after the first have left a backup behind. It must go with the file, or the
    // deleted data could come back from it.
    EXPECT_FALSE(std::filesystem::exists(PathOf("RK 1.4") + ".bak"));
    EXPECT_FALSE(store().KeyExists("time"));
}

TEST_F(SaveStoreTest, AnUntypedLoadIsCastByItsTag) {
    store().Save("tech", std::set<std::string>{"Axe Mastery"});
    Restart();
    // LoadObject needs no type from the caller. It returns the value with its stored tag, and the
    // type is checked only when the value is cast.
    const SaveValue value = store().LoadObject("tech");
    ASSERT_TRUE(value);
    EXPECT_EQ(value.type(), "Set<string>");
    EXPECT_TRUE(value.Is<std::set<std::string>>());
    // Is only asks and logs nothing, as the empty error log below confirms. As with the wrong type
    // does log.
    EXPECT_FALSE(value.Is<std::vector<std::string>>());
    EXPECT_EQ(value.As<std::set<std::string>>(), (std::set<std::string>{"Axe Mastery"}));
    EXPECT_TRUE(log().errors().empty());

    EXPECT_FALSE(value.As<std::vector<std::string>>().has_value()) << "another type reads as absent";
    EXPECT_EQ(log().errors().size(), 1u);
    EXPECT_FALSE(store().LoadObject("nothing"));
}

TEST_F(SaveStoreTest, TypedKeysKeepTheirTypeAndTextTakesLiterals) {
    // A SaveKey carries the type of its value, so the calls below need no template argument and a
    // literal such as "Kindling" is converted to the key's type.
    constexpr SaveKey<float> health{"player vital health"};
    constexpr SaveKey<std::string> name{"name"};
    EXPECT_EQ(store().Load(health, 100.0f), 100.0f);
    EXPECT_TRUE(store().Save(health, 42.5f));
    EXPECT_TRUE(store().Save(name, "Kindling"));
    // Without a typed key a string literal is stored as text, with the tag "string".
    EXPECT_TRUE(store().Save("motto", "keep warm"));
    Restart();
    EXPECT_EQ(store().Load(health, 100.0f), 42.5f);
    EXPECT_EQ(store().Load(health), 42.5f);
    EXPECT_EQ(store().LoadAs(health), 42.5f);
    EXPECT_TRUE(store().KeyExists(health));
    EXPECT_EQ(store().Load(name, "nobody"), "Kindling");
    EXPECT_EQ(store().Load("motto", "none"), "keep warm");
    EXPECT_EQ(store().Load("absent", "none"), "none");
    EXPECT_EQ(store().LoadObject("motto").type(), "string");
    EXPECT_TRUE(log().errors().empty());
}

TEST_F(SaveStoreTest, NamesOutsideTheSaveFolderAreRefused) {
    // The names climb out of the folder directly, start at the root, climb out from a subfolder,
    // are empty, have an empty part, or use a backslash.
    for (const char* name : {"../escape", "/etc/passwd", "a/../../b", "", "a//b", "..\\x"}) {
        log().Clear();
        EXPECT_EQ(store().FullPath(name), "") << name;
        EXPECT_FALSE(store().Save("k", 1, SaveSettings{name})) << name;
        // The log is cleared per name, so this one error covers both calls above.
        EXPECT_EQ(log().errors().size(), 1u) << name;
    }
    // A subfolder is allowed, and the test does not create "slots" beforehand.
    EXPECT_TRUE(store().Save("k", 1, SaveSettings{"slots/one"}));
    EXPECT_TRUE(store().FileExists("slots/one"));
}

// While a batch is open, saves change only the store's copy in memory. The outermost commit writes
// them all at once.
TEST_F(SaveStoreTest, ABatchWritesOnceAtItsCommitAndDropsItsStoresWithoutOne) {
    store().Save("a", 1);
    {
        SaveBatch batch = store().BeginBatch();
        store().Save("a", 2);
        store().Save("b", 2);
        {
            SaveBatch inner = store().BeginBatch();
            store().Save("c", 2);
            // Committing the inner batch succeeds but writes nothing, so the file compared below
            // still holds the value 1.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(ReadRaw(PathOf()), R"({"a":{"__type":"int","value":1}})") << "nothing written before the commit";
        EXPECT_EQ(store().Load<int>("b"), 2) << "the store sees its own stores";
        EXPECT_TRUE(batch.Commit());
    }
    Restart();
    EXPECT_EQ(store().Keys(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(store().Load<int>("a"), 2);

    {
        // This batch ends its scope without a commit: "a" falls back to 2, "d" vanishes and one
        // warning is logged. The restart then confirms that the file agrees.
        SaveBatch batch = store().BeginBatch();
        store().Save("a", 3);
        store().Save("d", 3);
    }
    EXPECT_EQ(store().Load<int>("a"), 2);
    EXPECT_FALSE(store().KeyExists("d"));
    EXPECT_EQ(log().warnings().size(), 1u);
    Restart();
    EXPECT_EQ(store().Load<int>("a"), 2);
}

/// A record type the store was never told about.
struct Unlisted {
    int x = 0;
    // The layout is complete, so the refusal can only come from the missing registration.
    static void DescribeSave(RecordLayout<Unlisted>& layout) { layout.Field("x", &Unlisted::x); }
};

/// A record whose member has no name: written, it could never be read back.
struct Nameless {
    int x = 0;
    // Readers take an empty name as the end of the record, so this member would cut the reading
    // short.
    static void DescribeSave(RecordLayout<Nameless>& layout) { layout.Field("", &Nameless::x); }
};

TEST_F(SaveStoreTest, AFailedStoreFailsItsWholeBatchWhichWritesNothing) {
    store().Save("a", 1);
    const std::string before = ReadRaw(PathOf());
    {
        SaveBatch batch = store().BeginBatch();
        // A save inside a batch reports only whether the value was accepted. This one returns true
        // although it will never reach the file.
        EXPECT_TRUE(store().Save("a", 2));
        {
            SaveBatch inner = store().BeginBatch();
            EXPECT_FALSE(store().Save("thing", Unlisted{}));
            EXPECT_TRUE(inner.Commit()) << "only the outermost batch writes, and decides";
        }
        // Saves after the failure are still accepted one by one, and the loss shows at the outer
        // commit.
        EXPECT_TRUE(store().Save("b", 2));
        EXPECT_FALSE(batch.Commit());
    }
    EXPECT_EQ(ReadRaw(PathOf()), before);
    EXPECT_EQ(store().Load<int>("a"), 1) << "the store's copy is back to the last written file";
    EXPECT_FALSE(store().KeyExists("b"));
    // The first error is for the unregistered type, the second for the batch that was given up.
    ASSERT_EQ(log().errors().size(), 2u);
    EXPECT_EQ(log().errors()[1],
              "Save file \"" + PathOf() + "\": a store of the batch failed; none of the batch's stores are written.");

    SaveBatch next = store().BeginBatch(); // the failure belonged to that batch only
    store().Save("b", 3);
    EXPECT_TRUE(next.Commit());
    Restart();
    EXPECT_EQ(store().Load<int>("b"), 3);
}

TEST_F(SaveStoreTest, WhatCouldNeverBeReadBackIsRefusedWhenWritten) {
    // Registered on purpose, so that the refusal comes from the empty member name and not from an
    // unknown type.
    store().types().Register<Nameless>("Nameless");
    store().Save("kept", 1);
    const std::string before = ReadRaw(PathOf());
    struct Case {
        const char* what;
        std::function<bool()> save;
        std::string error;
    };
    const std::vector<Case> cases{
        {"a member named \"\"", [&] { return store().Save("record", Nameless{}); },
         "cannot store key \"record\": a record member has an empty name."},
        {"a key that is not UTF-8", [&] { return store().Save("bad \xff key", 1); },
         "cannot store key \"bad \xff key\": the key is not valid UTF-8, so it could never be found again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must produce exactly its own error, so what the registration or the previous
        // case logged is dropped first.
        log().Clear();
        EXPECT_FALSE(c.save());
        EXPECT_EQ(log().errors(), std::vector<std::string>{"Save file \"" + PathOf() + "\": " + c.error});
        EXPECT_EQ(ReadRaw(PathOf()), before);
    }
    EXPECT_EQ(store().Keys(), std::vector<std::string>{"kept"});
}

// Saves one key per frame inside a batch, as the game's save sequence does, and commits after the last.
class FrameSaver : public Component {
public:
    // The batch is a local of the coroutine and lives as long as its frame does. If the coroutine
    // is destroyed early, the batch goes with it uncommitted and its saves are dropped.
    Routine C_Save(int keys) {
        SaveBatch batch = SaveStore::Current().BeginBatch();
        for (int i = 0; i < keys; ++i) {
            SaveStore::Current().Save("key " + std::to_string(i), i);
            // Waiting after each save means that the commit comes only once the last wait is over:
            // 16 keys take 16 waits.
            co_await WaitForEndOfFrame{};
        }
        batch.Commit();
    }
};

TEST_F(SaveStoreTest, ASaveSpreadOverFramesIsWrittenWholeOrNotAtAll) {
    // The coroutine will save 0 under this key, so the old -1 in the file shows that nothing has
    // been written yet.
    store().Save("key 0", -1);
    FrameSaver& saver = Make("Save Manager").AddComponent<FrameSaver>();
    saver.StartCoroutine(saver.C_Save(16));
    // Eight frames are fewer than the 16 waits, so the batch is still open.
    RunFrames(8);
    EXPECT_EQ(ReadRaw(PathOf()), R"({"key 0":{"__type":"int","value":-1}})");
    // With 18 frames in all the coroutine has passed its last wait and committed.
    RunFrames(10);
    Restart();
    // "key 0" was replaced and not added, which leaves 16 keys and not 17.
    EXPECT_EQ(store().Keys().size(), 16u);
    EXPECT_EQ(store().Load<int>("key 15"), 15);

    // Stopped half-way (its object destroyed), the sequence leaves the last whole save.
    FrameSaver& second = Make("Save Manager").AddComponent<FrameSaver>();
    // A completed run would leave 20 keys, so a count of 16 proves that nothing of this one was
    // kept.
    second.StartCoroutine(second.C_Save(20));
    RunFrames(5);
    engine().Destroy(second.gameObject());
    RunFrames(2);
    // First the copy in memory is checked, then, after the restart, the file.
    EXPECT_EQ(store().Keys().size(), 16u);
    Restart();
    EXPECT_EQ(store().Keys().size(), 16u);
}

TEST_F(SaveStoreTest, TheBackupStandsInForADamagedFile) {
    store().Save("a", 1);
    // The second save turns the previous file into the backup, which therefore holds 1 while the
    // file holds 2.
    store().Save("a", 2);
    EXPECT_EQ(ReadRaw(PathOf() + ".bak"), R"({"a":{"__type":"int","value":1}})");

    // The text breaks off before its two closing braces. It is 30 bytes long, so the reported
    // position, byte 30, is its very end.
    WriteRaw(R"({"a":{"__type":"int","value":2)", PathOf());
    Restart();
    EXPECT_EQ(store().Load<int>("a"), 1);
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{"Save file \"" + PathOf() +
                                        "\" cannot be read at byte 30: the file ends inside an entry."}));
    EXPECT_EQ(log().warnings(), (std::vector<std::string>{"Save file \"" + PathOf() + "\" is damaged; its backup \"" +
                                                          PathOf() + ".bak\" is used in its place."}));

    // The damaged file is not kept as the backup: the good one stays.
    store().Save("b", 5);
    EXPECT_EQ(ReadRaw(PathOf() + ".bak"), R"({"a":{"__type":"int","value":1}})");
    Restart();
    // The value taken from the backup was written to the new file together with "b".
    EXPECT_EQ(store().Load<int>("a"), 1);
    EXPECT_EQ(store().Load<int>("b"), 5);

    // Now neither file is usable: one is not JSON and the other is empty.
    WriteRaw("garbage", PathOf());
    WriteRaw("", PathOf() + ".bak");
    Restart();
    EXPECT_FALSE(store().KeyExists("a"));
    EXPECT_TRUE(log().Contains("has no usable backup; it starts empty."));
}

// Places one bad value between two good keys and checks the error's exact byte position, then that
// both neighbours still load.
TEST_F(SaveStoreTest, ADamagedValueCostsOnlyItsKey) {
    using Load = bool (*)(SaveStore&);
    // The loaders capture nothing, which lets them convert to the plain function pointer in Case.
    // Each asks for the type its case needs and reports whether a value came back.
    const Load asInt = [](SaveStore& s) { return s.Load<int>("bad").has_value(); };
    const Load asStack = [](SaveStore& s) { return s.Load<Stack>("bad").has_value(); };
    const Load asString = [](SaveStore& s) { return s.Load<std::string>("bad").has_value(); };
    struct Case {
        const char* name;
        const char* tag;
        std::string value;  // the value of key "bad" between two good keys
        std::string marker; // the problem is at the first occurrence of this in the value, plus `delta`
        // Needed where the marker cannot name the place by itself, as in a run of equal brackets.
        std::size_t delta;
        const char* message;
        Load load;
    };
    // The record itself is level 1, so 63 brackets reach level 64 and the 64th is one too many. It
    // stands 63 bytes after the first bracket, hence the delta of 63. The nesting sits in an
    // unknown member, which shows that skipped values are limited too.
    const std::string deep = R"({"count":1,"extra":)" + std::string(80, '[') + std::string(80, ']') + "}";
    const Case cases[] = {
        {"syntax", "int", "12x", "x", 0, "unexpected text after the value", asInt},
        {"member syntax", "Stack", R"({"count":1,,"weight":2})", ",\"weight", 0, "expected a member name", asStack},
        {"tag mismatch", "string", R"("x")", R"("x")", 0, "its type \"string\" is not the expected \"int\"", asInt},
        {"kind mismatch", "int", R"("12")", R"("12")", 0, "expected a number", asInt},
        {"int out of range", "int", "3000000000", "3000000000", 0, "the number is out of range for int", asInt},
        {"float out of range", "Stack", R"({"weight":1e39})", "1e39", 0, "the number is out of range for a float",
         asStack},
        {"integer expected", "int", "1.5", "1.5", 0, "expected an integer", asInt},
        {"invalid UTF-8", "string", "\"a\xFF\"", "\xFF", 0, "invalid UTF-8 in a string", asString},
        {"control character", "string", "\"a\tb\"", "\t", 0, "control character in a string", asString},
        {"bad escape", "string", R"("a\q")", R"(\q)", 0, "unknown escape in a string", asString},
        {"lone surrogate", "string", R"("\udc00")", R"(\u)", 0, "lone low surrogate in a string", asString},
        {"nesting too deep", "Stack", deep, "[", 63, "the value nests deeper than 64 levels", asStack},
        {"collection too large", "List<int>", "[1,2,3,4]", ",4", 0, "the collection has more than 3 elements",
         [](SaveStore& s) { return s.Load<std::vector<int>>("bad").has_value(); }},
        {"null for a value record", "List<Stack>", "[null]", "null", 0, "expected a record",
         [](SaveStore& s) { return s.Load<std::vector<Stack>>("bad").has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything in front of the bad value, so its size is the value's byte offset in the
        // file.
        const std::string head =
            R"({"good":{"__type":"int","value":7},"bad":{"__type":")" + std::string(c.tag) + R"(","value":)";
        const std::string text = head + c.value + R"(},"after":{"__type":"int","value":8}})";
        WriteRaw(text, PathOf());
        Restart();
        // Set after the restart, on the store that will do the loading. The fourth element of
        // [1,2,3,4] then breaks the limit, reported at the comma before it.
        store().limits().maxElements = 3;
        EXPECT_FALSE(c.load(store()));
        const std::size_t at = c.value.find(c.marker);
        ASSERT_NE(at, std::string::npos);
        // For "syntax" the head is 65 bytes long and the x stands at index 2 of "12x", so the
        // message must say byte 67.
        EXPECT_EQ(log().errors(), (std::vector<std::string>{"Save file \"" + PathOf() + "\": key \"bad\" at byte " +
                                                            std::to_string(head.size() + at + c.delta) + ": " +
                                                            c.message + "; the key is treated as absent."}));
        EXPECT_EQ(store().Load<int>("good"), 7);
        EXPECT_EQ(store().Load<int>("after"), 8);
    }
}

TEST_F(SaveStoreTest, DamagedEntriesAndFilesAreReportedWithoutACrash) {
    struct Case {
        std::string text;
        // Decides which checks apply: a refused file loses its keys and logs one error, while a
        // readable one loses only the damaged entry.
        bool refused;        // the whole file cannot be read
        std::string message; // the problem's words
    };
    const Case cases[] = {
        {R"({"a":5,"good":{"__type":"int","value":7}})", false,
         "the entry is not a record of \"__type\" and \"value\""},
        {R"({"a":{"value":5},"good":{"__type":"int","value":7}})", false, "the entry has no \"__type\""},
        {R"({"a":{"__type":3,"value":5},"good":{"__type":"int","value":7}})", false, "its type tag is not a string"},
        {R"({"a":{"__type":"int"},"good":{"__type":"int","value":7}})", false, "the entry has no \"value\""},
        {R"({"good":{"__type":"int","value":1},"good":{"__type":"int","value":7}})", false,
         "the key appears twice; the later value is kept"},
        {R"({"good":{"__type":"int","value":[1,2}})", true, "a closing bracket does not match its opening one"},
        {R"({"good":{"__type":"int","value":7}} x)", true, "unexpected text after the closing brace"},
        {R"([{"good":1}])", true, "the file does not start with '{'"},
        {"", true, "the file is empty"},
        {"{\"go\xC0od\":{\"__type\":\"int\",\"value\":7}}", true, "invalid UTF-8 in a string"},
        {R"({"good":{"__type":"int","value":"7)", true, "the text ends inside a string"},
        {R"({"good":{"__type":"int","value":7})", true, "the file ends before its closing brace"},
        {R"({"good":{"__type":"int","value":7}"x":1})", true, "expected ',' or '}' between entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteRaw(c.text, PathOf());
        // With no backup on disk nothing can stand in for a refused file, so "good" has to be
        // missing too. Removing a file that does not exist is no error.
        std::filesystem::remove(PathOf() + ".bak");
        Restart();
        // Holds for all cases: "a" is either damaged or does not occur in the text.
        EXPECT_FALSE(store().KeyExists("a"));
        if (c.refused) {
            EXPECT_FALSE(store().KeyExists("good"));
            ASSERT_EQ(log().errors().size(), 1u);
            EXPECT_NE(log().errors()[0].find("cannot be read at byte"), std::string::npos) << log().errors()[0];
            EXPECT_NE(log().errors()[0].find(c.message), std::string::npos) << log().errors()[0];
            EXPECT_EQ(log().warnings().size(), 1u);
        } else {
            // In the duplicate case the entries hold 1 and then 7, so 7 also proves that the later
            // one wins.
            EXPECT_EQ(store().Load<int>("good"), 7);
            EXPECT_TRUE(log().Contains(c.message));
        }
    }
}

} // namespace
} // namespace kindling::test
