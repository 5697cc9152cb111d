/*
 * Exercises the item data layer from the bottom up: typed property values, indexed text
 * formatting, item instances, and the database that holds the definitions. An instance clones its
 * definition's values and passes their changes on through its own event, so instances of one
 * definition do not affect each other. One rebuilt from stored data carries little more than an
 * id, a name and a count until OnLoad binds it to the database, which checks and repairs what it
 * carries. Many cases compare the log as well, so the number of messages and their order count as
 * results.
 */
#include "item_fixture.h"

#include "items/text_format.h"
#include "platform/localisation/localisation.h"
#include "research/research_controller.h"

#include <cmath>

namespace kindling::test {
namespace {

using ItemProperty::Type;

TEST(ItemPropertyTest, TextFormsAndRatios) {
    ItemProperty::Value value("Durability", Type::Float);
    struct Case {
        Type type;
        ItemProperty::Boxed boxed;
        std::string text;
    };
    // Int and Float print the current value alone, the range kinds print current and upper bound,
    // and the random kinds print both bounds. Floats drop trailing zeros, as in "0.5 / 2".
    const Case cases[] = {
        {Type::Bool, true, "True"},
        {Type::Bool, false, "False"},
        {Type::Int, ItemProperty::Int{7, 10}, "7"},
        {Type::IntRange, ItemProperty::IntRange{7, 0, 30}, "7 / 30"},
        {Type::RandomInt, ItemProperty::RandomInt{10, 20}, "10 - 20"},
        {Type::Float, ItemProperty::Float{18.75f, 40}, "18.75"},
        {Type::FloatRange, ItemProperty::FloatRange{0.5f, 0, 2}, "0.5 / 2"},
        {Type::RandomFloat, ItemProperty::RandomFloat{0.1f, 2}, "0.1 - 2"},
        {Type::String, std::string("Tool Table"), "Tool Table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ItemProperty::TypeName(c.type)));
        auto v = std::make_shared<ItemProperty::Value>("P", c.type);
        EXPECT_TRUE(v->SetValueForLoad(c.type, c.boxed));
        EXPECT_EQ(v->ToString(), c.text);
    }
    // Neither kind is given a value here, so the text falls back to the property's name.
    EXPECT_EQ(ItemProperty::Value("Consume Sound", Type::Sound).ToString(), "Consume Sound");
    EXPECT_EQ(ItemProperty::Value("Can Consume", Type::None).ToString(), "Can Consume");

    // A zero denominator gives a ratio of 0, never a NaN or an infinity.
    EXPECT_EQ((ItemProperty::Float{5, 0}.Ratio()), 0.0f);
    EXPECT_EQ((ItemProperty::Int{5, 0}.Ratio()), 0.0f);
    EXPECT_EQ((ItemProperty::IntRange{0, 0, 0}.Ratio()), 0.0f);
    EXPECT_EQ((ItemProperty::FloatRange{1, 0, 0}.Ratio()), 0.0f);
    EXPECT_FLOAT_EQ((ItemProperty::Float{30, 40}.Ratio()), 0.75f);

    // SetCurrent holds the value between the second and third field: 12 becomes 10 and -3 becomes
    // 0.
    ItemProperty::IntRange range{5, 0, 10};
    range.SetCurrent(12);
    EXPECT_EQ(range.m_Current, 10);
    range.SetCurrent(-3);
    EXPECT_EQ(range.m_Current, 0);
}

class ValueEngineTest : public EngineTest {};

TEST_F(ValueEngineTest, SetValueSendsOnceAndRefusesTheWrongKind) {
    auto value = std::make_shared<ItemProperty::Value>("Durability", Type::Float);
    int heard = 0;
    value->Changed()->AddListener(Unowned([&heard](const std::shared_ptr<ItemProperty::Value>&) { ++heard; }));
    EXPECT_TRUE(value->SetValue(Type::Float, ItemProperty::Float{3, 4}));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(value->Float().m_Current, 3.0f);

    // An Int offered to a Float property is refused as a whole: the old 3 stays, no listener runs
    // and one error is logged.
    EXPECT_FALSE(value->SetValue(Type::Float, ItemProperty::Int{9, 9}));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(value->Float().m_Current, 3.0f);
    ASSERT_EQ(log().errors().size(), 1u);
    EXPECT_NE(log().errors()[0].find("a Float property was given a value of kind Int"), std::string::npos);

    // None succeeds silently, while Sound notifies even with an empty box, so a return of true
    // does not mean that listeners heard anything.
    EXPECT_TRUE(value->SetValue(Type::None, ItemProperty::Boxed{}));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(value->SetValue(Type::Sound, ItemProperty::Boxed{}));
    EXPECT_EQ(heard, 2);
    // SetValueForLoad stores the value without notifying, so the count stays at 2.
    EXPECT_TRUE(value->SetValueForLoad(Type::Float, ItemProperty::Float{1, 4}));
    EXPECT_EQ(heard, 2);

    ItemProperty::RandomInt random{10, 20};
    // The upper bound is exclusive: {10, 20} yields 10 to 19. Equal bounds are a case of their
    // own, since that range would be empty; the bound itself comes back.
    for (int i = 0; i < 500; ++i) {
        const int v = random.RandomValue();
        ASSERT_GE(v, 10);
        ASSERT_LT(v, 20);
    }
    EXPECT_EQ((ItemProperty::RandomInt{4, 4}.RandomValue()), 4);
}

// A text is formatted in full or not at all: one bad placeholder makes the call return false and
// leaves the output empty.
TEST(FormatIndexedTest, StrictPlaceholders) {
    const std::vector<std::string> args = {"a", "b"};
    struct Case {
        const char* text;
        bool ok;
        const char* out;
    };
    // With two arguments, index 2 is one past the end. Signs, format suffixes and empty braces are
    // refused, and so is an index too large for 64 bits. Doubled braces give one literal brace, so
    // "{{0}}" becomes "{0}" without looking up an argument.
    const Case cases[] = {
        {"{0} and {1}", true, "a and b"},
        {"{1}{0}{1}", true, "bab"},
        {"{{0}} {0}", true, "{0} a"},
        {"no args", true, "no args"},
        {"{2}", false, ""},
        {"{", false, ""},
        {"}", false, ""},
        {"{0", false, ""},
        {"{x}", false, ""},
        {"{}", false, ""},
        {"%s %n {0}", true, "%s %n a"},
        {"{99999999999999999999}", false, ""},
        {"{-1}", false, ""},
        {"{0:N2}", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with junk, so a failing call has to clear the output itself to pass.
        std::string out = "junk";
        EXPECT_EQ(FormatIndexed(c.text, args, out), c.ok);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(ItemTest, ConstructionClampsAndClonesItsValues) {
    // Construction holds the count between 1 and the stack size, 100 for Stone. SetCurrentInStack,
    // used further down, accepts 0 as well.
    EXPECT_EQ(Item("Stone", 0)->CurrentInStack(), 1);
    EXPECT_EQ(Item("Stone", 500)->CurrentInStack(), 100);
    EXPECT_EQ(Item("Stone", -4)->CurrentInStack(), 1);

    // Two instances of one definition: wearing the first down to 50 must leave both the second and
    // the definition at 100.
    auto axe = Item("Axe");
    auto other = Item("Axe");
    auto durability = axe->GetPropertyValue("Durability");
    ASSERT_TRUE(durability);
    durability->SetValue(Type::Float, ItemProperty::Float{50, 100});
    EXPECT_EQ(other->GetPropertyValue("Durability")->Float().m_Current, 100.0f);
    std::shared_ptr<ItemProperty::Value> definitionValue;
    ASSERT_TRUE(Data("Axe")->HasProperty("Durability", &definitionValue));
    EXPECT_EQ(definitionValue->Float().m_Current, 100.0f);

    // Custom values are cloned: later changes of the caller's list do not reach the instance.
    ItemData::PropertyList custom = {definitionValue->GetClone()};
    custom[0]->SetValueForLoad(Type::Float, ItemProperty::Float{10, 100});
    auto worn = MakeItem(Data("Axe"), 1, &custom);
    custom[0]->SetValueForLoad(Type::Float, ItemProperty::Float{99, 100});
    EXPECT_EQ(worn->GetPropertyValue("Durability")->Float().m_Current, 10.0f);

    int stackChanges = 0;
    auto wood = Item("Wood", 5);
    wood->StackChanged.AddListener(Unowned([&stackChanges] { ++stackChanges; }));
    wood->SetCurrentInStack(0);
    EXPECT_EQ(wood->CurrentInStack(), 0);
    EXPECT_EQ(stackChanges, 1);

    // This axe was worn to 50 above, yet its copy reads 100: GetCopy starts from the definition's
    // values and does not carry the wear over.
    EXPECT_EQ(axe->GetCopy()->GetPropertyValue("Durability")->Float().m_Current, 100.0f);
}

// The buy price is the default price times the durability ratio, the sell price a tenth of that,
// rounded to hundredths with ties to even. For 25 at 30 of 40: 25 x 0.75 = 18.75, and a tenth is
// 1.875, which gives 1.88.
TEST_F(ItemTest, PricesRoundInSinglePrecisionHalfToEven) {
    struct Case {
        float price, current, whole, buy, sell;
    };
    const Case cases[] = {
        {25, 30, 40, 18.75f, 1.88f}, // 187.5 goes to the even 188
        {25, 100, 100, 25, 2.5f},
        {1, 1, 3, 0.33f, 0.03f},
        {25, 5, 0, 0, 0},             // a default of 0 prices the item at 0, never NaN or infinity
        {0.125f, 1, 1, 0.12f, 0.01f}, // 12.5 goes to the even 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // Works on a copy of the definition, so the price set here does not reach the Axe in the
        // database.
        auto data = std::make_shared<ItemData>(*Data("Axe"));
        data->m_DefaultPrice = c.price;
        auto axe = MakeItem(data, 1);
        axe->GetPropertyValue("Durability")->SetValueForLoad(Type::Float, ItemProperty::Float{c.current, c.whole});
        EXPECT_FLOAT_EQ(axe->FinalBuyPrice(), c.buy);
        EXPECT_FLOAT_EQ(axe->FinalSellPrice(), c.sell);
        EXPECT_TRUE(std::isfinite(axe->FinalBuyPrice()));
    }
    // Without "Durability" the price is the default one, unrounded.
    auto data = std::make_shared<ItemData>(*Data("Wood"));
    data->m_DefaultPrice = 2.345f;
    EXPECT_FLOAT_EQ(MakeItem(data, 1)->FinalBuyPrice(), 2.345f);
    // Selling still rounds: a tenth of 2.345 is 0.2345, which gives 0.23.
    EXPECT_FLOAT_EQ(MakeItem(data, 1)->FinalSellPrice(), 0.23f);
}

TEST_F(ItemTest, DescriptionsFormatThePropertyValues) {
    auto& localisation = engine().System<Localisation>();
    DataErrors errors;
    // The Axe fills {0} with its durability and {1} with its table. "Broken" asks for {2}, which
    // it does not have, and "Bad" has an unclosed brace.
    localisation.AddDocument(nlohmann::json::parse(R"({"language": "English", "terms": {
            "Item Database/Axe Info": "Condition {0}, made at {1}",
            "Item Database/Broken": "Condition {0} {2}",
            "Item Database/Bad": "Condition {0"}})"),
                             "English.json", errors);
    ASSERT_TRUE(errors.empty());
    auto axe = Item("Axe");
    EXPECT_EQ(axe->GetDescription(0), "Condition 100, made at Tool Table");
    // An index outside the list answers with an empty text and logs nothing, unlike a text that
    // fails to format.
    EXPECT_EQ(axe->GetDescription(1), "");
    EXPECT_EQ(axe->GetDescription(-1), "");
    EXPECT_TRUE(log().errors().empty());

    // A key holds just the part after "Item Database/". Both faulty texts end in the same error,
    // so the log is expected to hold it twice.
    for (const char* key : {"Broken", "Bad"}) {
        auto data = std::make_shared<ItemData>(*Data("Axe"));
        data->m_Descriptions = {key};
        EXPECT_EQ(MakeItem(data, 1)->GetDescription(0), "");
    }
    const std::string expected = "[SavableItem] - You tried to access a property through the item description, but "
                                 "the property doesn't exist. The item name is: Axe";
    EXPECT_EQ(log().errors(), (std::vector<std::string>{expected, expected}));

    // A stand-alone copy refreshed from the database keeps the keys, so they are translated once.
    ItemData copy;
    // The id alone is enough: RefreshItemData looks the definition up by it and fills in the rest,
    // or returns false for an unknown id. Descriptions() translates the keys but leaves the
    // placeholders unfilled.
    copy.m_Id = Data("Axe")->m_Id;
    ASSERT_TRUE(copy.RefreshItemData());
    EXPECT_EQ(copy.Descriptions(), (std::vector<std::string>{"Condition {0}, made at {1}"}));
    EXPECT_EQ(copy.m_WorldObject.name, "Axe Pickup");
    copy.m_Id = 999;
    EXPECT_FALSE(copy.RefreshItemData());
}

TEST_F(ItemTest, BindingTwiceSubscribesOnce) {
    auto axe = Item("Axe");
    int heard = 0;
    axe->PropertyChanged.AddListener(Unowned([&heard](const std::shared_ptr<ItemProperty::Value>&) { ++heard; }));
    // Binding connects the instance to its values. If repeated calls added further subscriptions,
    // the single change below would be heard more than once.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(axe->OnLoad(database.get()));
    }
    axe->GetPropertyValue("Durability")->SetValue(Type::Float, ItemProperty::Float{99, 100});
    EXPECT_EQ(heard, 1);

    // A value that outlives its instance never calls into it.
    auto value = axe->GetPropertyValue("Durability");
    // `value` keeps the property alive past its instance. Nothing is asserted after the change;
    // the point is that it gets by without the destroyed axe.
    axe.reset();
    value->SetValue(Type::Float, ItemProperty::Float{98, 100});
}

TEST_F(ItemTest, LoadedInstancesAreCheckedWhenBound) {
    // Builds an instance as it stands before binding: item data with nothing but id and name, and
    // a count stored unchecked, so that -5 or 25 reaches OnLoad.
    auto loaded = [&](int id, const std::string& name, int count) {
        auto stored = std::make_shared<ItemData>();
        stored->m_Id = id;
        stored->m_Name = name;
        auto item = std::make_shared<SavableItem>();
        item->SetItemData(stored);
        item->SetCurrentInStack(count);
        return item;
    };
    // Unbound: property queries log and answer absent.
    auto unbound = loaded(0, "Wood", 3);
    EXPECT_FALSE(unbound->HasProperty("Durability"));
    EXPECT_EQ(log().errors().size(), 1u);
    // Cleared after each step, so that the next count belongs to a single step.
    log().Clear();

    EXPECT_FALSE(unbound->OnLoad(nullptr));
    EXPECT_EQ(log().errors(), (std::vector<std::string>{"[SavableItem] - This item couldn't be initialized and will "
                                                        "not function properly. The item database provided is null!"}));
    log().Clear();

    // The id names another item now: the name decides, with a warning.
    auto moved = loaded(Data("Stone")->m_Id, "Axe", 1);
    ASSERT_TRUE(moved->OnLoad(database.get()));
    // Binding swaps the stored stub for the database's own definition, which is why the pointers
    // compare equal.
    EXPECT_EQ(moved->ItemData(), Data("Axe"));
    EXPECT_EQ(log().warnings().size(), 1u);
    log().Clear();

    // Stone's id exists, but the name does not, so binding fails. Falling back to the id would
    // turn a removed item into a Stone.
    auto gone = loaded(Data("Stone")->m_Id, "Spear", 1);
    EXPECT_FALSE(gone->OnLoad(database.get()));
    EXPECT_FALSE(gone->Initialized());
    EXPECT_EQ(log().errors(), (std::vector<std::string>{"[SavableItem] - This item couldn't be initialized and will "
                                                        "not function properly. No item with the name Spear was "
                                                        "found in the database!"}));
    log().Clear();

    struct Case {
        int count, expected;
        bool warns;
    };
    // Wood stacks to 20. Counts outside 1 to 20 move to the nearest bound with one warning;
    // exactly 20 passes quietly.
    for (const Case& c : {Case{0, 1, true}, Case{-5, 1, true}, Case{25, 20, true}, Case{20, 20, false}}) {
        SCOPED_TRACE(c.count);
        auto wood = loaded(Data("Wood")->m_Id, "Wood", c.count);
        ASSERT_TRUE(wood->OnLoad(database.get()));
        EXPECT_EQ(wood->CurrentInStack(), c.expected);
        EXPECT_EQ(log().warnings().size(), c.warns ? 1u : 0u);
        log().Clear();
    }

    // A property read back with another kind than the definition's takes the definition's default.
    auto axe = loaded(Data("Axe")->m_Id, "Axe", 1);
    auto wrong = std::make_shared<ItemProperty::Value>("Durability", Type::Int);
    wrong->SetInt({3, 3});
    wrong->DropChangeMessage();
    axe->SetCurrentPropertyValues({wrong});
    ASSERT_TRUE(axe->OnLoad(database.get()));
    auto durability = axe->GetPropertyValue("Durability");
    EXPECT_EQ(durability->PropertyType(), Type::Float);
    EXPECT_EQ(durability->Float().m_Current, 100.0f);
    EXPECT_EQ(log().warnings().size(), 1u);
    // The value that replaced the wrong one must be connected too: a change to it has to reach the
    // instance's listeners once.
    int heard = 0;
    axe->PropertyChanged.AddListener(Unowned([&heard](const std::shared_ptr<ItemProperty::Value>&) { ++heard; }));
    durability->SetValue(Type::Float, ItemProperty::Float{1, 100});
    EXPECT_EQ(heard, 1);
}

TEST_F(ItemTest, DatabaseLookups) {
    // Ids follow the list order from 0, so "Axe" has 3 and 10 is the first unused id. Names are
    // case-sensitive: "Wood" and "wood" are two items, and "WOOD" matches neither.
    EXPECT_EQ(database->GetItemCount(), 10);
    EXPECT_EQ(database->GetAllItemNames(), (std::vector<std::string>{"Wood", "Stone", "wood", "Axe", "Hammer", "Helmet",
                                                                     "Apple", "Knife", "Scrap", "Shard"}));
    EXPECT_EQ(Data("Helmet")->m_Id, 5);
    EXPECT_EQ(Data("Helmet")->m_Category, "Head Equipment");
    std::shared_ptr<ItemData> found;
    EXPECT_FALSE(database->FindItemByName("WOOD", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(database->FindItemById(3, found));
    EXPECT_EQ(found->m_Name, "Axe");
    EXPECT_FALSE(database->FindItemById(10, found));

    EXPECT_TRUE(database->GetRandomCategoryItem("Head Equipment", found));
    EXPECT_EQ(found->m_Name, "Helmet");
    EXPECT_FALSE(database->GetRandomCategoryItem("Head_Equipment", found));

    // A non-craftable definition is passed over by name, found by id.
    auto second = std::make_shared<ItemData>(*Data("Hammer"));
    // The second Hammer shares name and id with the first, which is not craftable. The search by
    // name goes on to the second and finds duration 9, while the search by id stops at the first
    // and returns its duration 1.
    second->m_IsCraftable = true;
    second->m_Recipe.m_Duration = 9;
    database->m_Categories[1].m_Items.push_back(second);
    const Recipe* recipe = nullptr;
    EXPECT_TRUE(database->FindRecipeByName("Hammer", recipe));
    EXPECT_EQ(recipe->m_Duration, 9);
    EXPECT_TRUE(database->FindRecipeById(Data("Hammer")->m_Id, recipe));
    EXPECT_EQ(recipe->m_Duration, 1);

    // Bench eligibility.
    EXPECT_TRUE(Data("Axe")->IsCraftableOnBench(CraftingLocation::Tool));
    EXPECT_FALSE(Data("Axe")->IsCraftableOnBench(CraftingLocation::Player));
    EXPECT_FALSE(Data("Axe")->IsCraftableOnBench(CraftingLocation::Marksman));
    EXPECT_TRUE(Data("Wood")->IsCraftableOnBench(CraftingLocation::Player));
    EXPECT_FALSE(Data("Wood")->IsCraftableOnBench(CraftingLocation::Engineering));
    EXPECT_TRUE(Data("Wood")->IsResearched());
}

TEST(ItemCatalogueTest, ReadingReportsEveryProblemAtItsPlace) {
    DataErrors errors;
    // Reading goes on after a fault, so one document can show them all at once, yet no database
    // comes back in the end.
    const auto database = ItemDatabase::Read(nlohmann::json::parse(R"({
      "properties": [{"name": "Durability", "type": "Flaot"}, {"name": "Defense", "type": "Int"},
                     {"name": "Required Table", "type": "String"}],
      "categories": [{"name": "Tool", "items": [
        {"name": "Axe", "stackSize": 0, "colour": 3,
         "properties": [{"name": "Defence", "current": 1}, {"name": "Defense", "current": 1.5},
                        {"name": "Required Table", "value": "Kitchen"}],
         "recipe": {"requiredItems": [{"name": "Wod", "amount": 2}]}},
        {"name": "Axe"}]}]})"),
                                             DataPlace("data/items/items.json"), errors);
    EXPECT_EQ(database, nullptr);
    // The order is part of the result and differs from the document's: the unknown key comes
    // before the bad stack size, and "Wod" comes last, because a required item can be judged
    // missing only once all item names are known.
    const std::vector<std::string> expected = {
        "data/items/items.json: properties[0].type: unknown property kind \"Flaot\"",
        "data/items/items.json: categories[0].items[0].colour: unknown key (known: name, displayName, icon, "
        "worldObject, descriptions, stackSize, properties, isBuildable, isCraftable, recipe, defaultPrice)",
        "data/items/items.json: categories[0].items[0].stackSize: expected a whole number of at least 1, not 0",
        "data/items/items.json: categories[0].items[0].properties[0].name: \"Defence\" is not in the property "
        "catalogue",
        "data/items/items.json: categories[0].items[0].properties[1].current: expected a whole number, not 1.5",
        "data/items/items.json: categories[0].items[0].properties[2].value: \"Kitchen\" is not a table (Tool Table, "
        "Marksman Table, Reloading Table, Engineering Table)",
        "data/items/items.json: categories[0].items[1].name: \"Axe\" is given twice",
        "data/items/items.json: categories[0].items[0].recipe.requiredItems[0].name: no item is named \"Wod\"",
    };
    EXPECT_EQ(errors.lines(), expected);
}

} // namespace
} // namespace kindling::test
