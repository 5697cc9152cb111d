/*
 * Checks how typed records travel through the save store: members matched by name, properties run
 * through setters, hand-written serializers nested in one another, and records or registrations
 * that must be refused. Tests either save an object and compare the raw JSON, or use Put to plant
 * a file and load from it. Loading after RestartAll proves that the data came from disk and not
 * from the running store. Record types beyond the shared ones have to be registered again after
 * each such restart.
 */
#include "save_test_types.h"

namespace kindling::test {
namespace {

// A range whose current value is clamped by its setter: which members apply, and in what order, shows.
struct Range {
    float m_Current = 0;
    float m_Min = 0;
    float m_Max = 0;
    float Current() const { return m_Current; }
    // The result depends on the bounds at the time of the call: with m_Max still 0, a value of 5
    // becomes 0. SetMin and SetMax do not clamp m_Current again, so a value lost here stays lost
    // when the bounds arrive later. std::clamp also needs m_Min not to be above m_Max.
    void SetCurrent(float value) { m_Current = std::clamp(value, m_Min, m_Max); }
    float Min() const { return m_Min; }
    void SetMin(float value) { m_Min = value; }
    float Max() const { return m_Max; }
    void SetMax(float value) { m_Max = value; }
    // An empty range gives 0 instead of a division by zero.
    float Ratio() const { return m_Max == 0 ? 0 : m_Current / m_Max; }

    // The order of these calls is the order of the members in the file. The plain fields come
    // first, so on loading m_Min and m_Max hold their values before "Current" passes through its
    // clamping setter. "Ratio" has no setter: it is written, but has nothing to be read back into.
    static void DescribeSave(RecordLayout<Range>& layout) {
        layout.Field("m_Current", &Range::m_Current)
            .Field("m_Min", &Range::m_Min)
            .Field("m_Max", &Range::m_Max)
            .Property("Current", &Range::Current, &Range::SetCurrent)
            .Property("Min", &Range::Min, &Range::SetMin)
            .Property("Max", &Range::Max, &Range::SetMax)
            .Property("Ratio", &Range::Ratio, nullptr);
    }
};

// An object record with a hand-written serializer: its items go through a serializer given by name, and a
// notification member that carries no data.
struct Crate {
    std::string label;
    std::vector<Stack> stacks;
    // Counts how often a "changed" member was met while reading. It is never written.
    int notified = 0;
};

// Stores a Stack under the short names "n" and "w" instead of those in its DescribeSave, so the
// JSON shows which of the two forms was used.
class StackAsPair final : public RecordSerializer<Stack> {
public:
    void Write(const Stack& stack, SaveWriter& writer) const override {
        writer.WriteMember("n", stack.count);
        writer.WriteMember("w", stack.weight);
    }
    void ReadInto(SaveReader& reader, Stack& stack) const override {
        // An empty name marks the end of the record, so members may come in any order and may be
        // missing.
        for (std::string_view name = reader.NextMember(); !name.empty(); name = reader.NextMember()) {
            if (name == "n") {
                reader.Read(stack.count);
            } else if (name == "w") {
                reader.Read(stack.weight);
            } else {
                // An unknown member's value is stepped over explicitly here, while CrateSerializer
                // simply asks for the next name.
                reader.Skip();
            }
        }
    }
};

class CrateSerializer final : public RecordSerializer<Crate> {
public:
    void Write(const Crate& crate, SaveWriter& writer) const override {
        writer.WriteMember("label", crate.label);
        // An empty pointer is written as null, which keeps the member in the file without giving
        // it data.
        writer.WriteMember("changed", std::shared_ptr<Stack>());
        // An empty vector has no front element, so a default Stack is written in that case.
        // Passing m_Pair overrides the registered form for this one member.
        writer.WriteMember("first", crate.stacks.empty() ? Stack{} : crate.stacks.front(), m_Pair);
        writer.WriteMember("stacks", crate.stacks);
    }
    void ReadInto(SaveReader& reader, Crate& crate) const override {
        for (std::string_view name = reader.NextMember(); !name.empty(); name = reader.NextMember()) {
            if (name == "label") {
                reader.Read(crate.label);
            } else if (name == "changed") {
                ++crate.notified; // left unread: the reader passes over it
            } else if (name == "first") {
                Stack first;
                reader.Read(first, m_Pair);
                // Inserting at the front, while "stacks" appends at the end, puts this element at
                // index 0 whichever of the two members comes first in the file.
                crate.stacks.insert(crate.stacks.begin(), first);
            } else if (name == "stacks") {
                std::vector<Stack> rest;
                reader.Read(rest);
                crate.stacks.insert(crate.stacks.end(), rest.begin(), rest.end());
            }
        }
    }

private:
    // Used for both writing and reading "first", so that the two directions agree on the member
    // names.
    StackAsPair m_Pair;
};

class SaveRecordsTest : public SaveTest {
protected:
    SaveRecordsTest() { RegisterMore(); }
    void RegisterMore() {
        store().types().Register<Range>("Range");
        store().types().Register<Crate>("Crate", std::make_shared<CrateSerializer>());
    }
    // Restart registers only the shared test types again, so the ones of this fixture have to
    // follow before anything is loaded.
    void RestartAll() {
        Restart();
        RegisterMore();
    }
    // Plants a file holding the single key "k". The value is pasted in as raw JSON, so a string
    // needs its own quotes. Without the Refresh the store could go on answering from what it had
    // read before.
    void Put(const std::string& tag, const std::string& value) {
        WriteRaw(R"({"k":{"__type":")" + tag + R"(","value":)" + value + "}}", PathOf());
        store().Refresh();
    }
};

TEST_F(SaveRecordsTest, MembersInAnyOrderUnknownOnesSkippedMissingOnesKeepTheirDefault) {
    // The unknown member holds a nested list, an object and a "k" of its own, so skipping it has
    // to pass over the whole value and not just to the next comma.
    Put("Stack", R"({"extra":{"deep":[1,{"a":null}],"k":"v"},"weight":2,"count":7})");
    EXPECT_EQ(store().Load<Stack>("k"), (Stack{7, 2.0f}));
    Put("Stack", R"({"count":1,"cuont":5})");
    EXPECT_EQ(store().Load<Stack>("k"), (Stack{1, 9.5f})) << "the misspelt member is ignored";
    Put("Stack", "{}");
    EXPECT_EQ(store().Load<Stack>("k"), (Stack{0, 9.5f}));
    EXPECT_TRUE(log().errors().empty());
}

TEST_F(SaveRecordsTest, PropertiesRunTheirSettersInFileOrder) {
    Range range;
    range.m_Min = 0;
    range.m_Max = 10;
    range.m_Current = 5;
    // The ratio in the file is 5 / 10 = 0.5. On the way back the fields restore 5, 0 and 10 first,
    // so the setter clamps 5 to the range 0 to 10 and leaves it alone.
    store().Save("k", range);
    EXPECT_NE(
        ReadRaw(PathOf()).find(R"({"m_Current":5,"m_Min":0,"m_Max":10,"Current":5,"Min":0,"Max":10,"Ratio":0.5})"),
        std::string::npos);
    RestartAll();
    auto read = store().Load<Range>("k");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->m_Current, 5);
    EXPECT_EQ(read->m_Min, 0);
    EXPECT_EQ(read->m_Max, 10);

    // The bounds are still zero when "Current" goes through the setter.
    Put("Range", R"({"Current":5,"Min":0,"Max":10})");
    read = store().Load<Range>("k");
    ASSERT_TRUE(read.has_value());
    // clamp(5, 0, 0) gives 0, and the later "Max" raises only the bound.
    EXPECT_EQ(read->m_Current, 0);
    EXPECT_EQ(read->m_Max, 10);
}

TEST_F(SaveRecordsTest, HandWrittenSerializersNestOtherSerializersAndLists) {
    Crate crate{"tools", {{1, 0.5f}, {2, 1.0f}}, 0};
    store().Save("k", std::make_shared<Crate>(crate));
    EXPECT_NE(ReadRaw(PathOf()).find(R"({"label":"tools","changed":null,"first":{"n":1,"w":0.5},"stacks":[)"
                                     R"({"count":1,"weight":0.5},{"count":2,"weight":1}]})"),
              std::string::npos);
    RestartAll();
    const auto read = store().Load<std::shared_ptr<Crate>>("k");
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->label, "tools");
    // The null of "changed" was left unread, yet the members after it are still found.
    EXPECT_EQ((*read)->notified, 1);
    // The crate was saved with two stacks but reads back three: {1, 0.5} from "first", then both
    // elements of "stacks". Index 2 is therefore the second saved stack.
    ASSERT_EQ((*read)->stacks.size(), 3u);
    EXPECT_EQ((*read)->stacks[0], (Stack{1, 0.5f}));
    EXPECT_EQ((*read)->stacks[2], (Stack{2, 1.0f}));
}

TEST_F(SaveRecordsTest, LoadIntoKeepsWhatTheFileDoesNotSay) {
    Put("Stack", R"({"count":4})");
    Stack stack{1, 3.0f};
    EXPECT_TRUE(store().LoadInto("k", stack));
    // The weight stays at the object's own 3.0 and does not fall back to the type's default of
    // 9.5.
    EXPECT_EQ(stack, (Stack{4, 3.0f}));
    Put("Stack", R"({"count":"four"})");
    EXPECT_FALSE(store().LoadInto("k", stack));
    EXPECT_EQ(stack, (Stack{4, 3.0f})) << "a damaged record leaves the object as it was";
}

TEST_F(SaveRecordsTest, DeclaredAndActualTypesMustAgree) {
    struct Case {
        const char* value;
        const char* error;
    };
    // The entry's outer tag is "Animal" in both cases, and only the "__type" inside the value
    // disagrees. The first names a registered type that was not declared as derived from Animal,
    // the second a type nobody registered.
    const Case cases[] = {
        {R"({"__type":"Stack","count":1})", "a \"Stack\" record stands where a \"Animal\" is expected"},
        {R"({"__type":"Fox","name":"x"})", "unknown record type \"Fox\""},
    };
    for (const Case& c : cases) {
        // Clearing the log per case lets the check below demand exactly one error.
        log().Clear();
        Put("Animal", c.value);
        EXPECT_FALSE(store().Load<std::shared_ptr<Animal>>("k").has_value()) << c.value;
        ASSERT_EQ(log().errors().size(), 1u) << c.value;
        EXPECT_NE(log().errors()[0].find(c.error), std::string::npos) << log().errors()[0];
    }
    Put("Stack", R"({"__type":"Wolf","count":1})");
    EXPECT_FALSE(store().Load<Stack>("k").has_value()) << "a value record cannot hold another type";
}

// Writes a value without naming it, which would make a file nobody can read.
struct Careless {};
class CarelessSerializer final : public RecordSerializer<Careless> {
public:
    // No WriteMember comes before the value, which is the breach the test provokes.
    void Write(const Careless&, SaveWriter& writer) const override { writer.WriteValue(1); }
    void ReadInto(SaveReader&, Careless&) const override {}
};

TEST_F(SaveRecordsTest, ASerializerThatBreaksTheLayoutIsRefused) {
    store().types().Register<Careless>("Careless", std::make_shared<CarelessSerializer>());
    // An earlier good key shows that the refused record neither joins the file's keys nor drives
    // out what was there.
    store().Save("good", 1);
    EXPECT_FALSE(store().Save("k", Careless{}));
    EXPECT_EQ(log().errors(), (std::vector<std::string>{"Save file \"" + PathOf() +
                                                        "\": cannot store key \"k\": a value was written in a "
                                                        "record without a member name."}));
    EXPECT_EQ(store().Keys(), std::vector<std::string>{"good"});
}

TEST_F(SaveRecordsTest, UnregisteredTypesAndBadTagsAreRefused) {
    struct Loose {
        int a = 0;
    };
    EXPECT_FALSE(store().Save("k", Loose{}));
    // The refused save was the first one, so not even an empty file may appear.
    EXPECT_FALSE(store().FileExists());
    EXPECT_FALSE(store().types().Register<Stack>("List<int>")) << "tags cannot look like the store's own";
    EXPECT_FALSE(store().types().Register<Stack>("int"));
    // "Stack" was taken by the fixture before this call.
    EXPECT_FALSE(store().types().Register<Range>("Stack")) << "a tag names one type";
    // One error for the refused save and one for each of the three refused registrations.
    EXPECT_EQ(log().errors().size(), 4u);
}

} // namespace
} // namespace kindling::test
