/*
 * Drives Value through its three setters and compares the listener run count, Get and GetLastValue
 * with what is expected. A set first passes its argument through the filter if one is present,
 * then moves the current value to the last value, stores the result and finally runs the
 * listeners; the cases pin down that order, including what remains when a step throws. Listeners
 * take no arguments and read the value themselves, so both values must be in place before they
 * run. The remaining cases cover how equality is judged per type and how listeners are removed.
 */
#include "events/attempt.h"
#include "events/message.h"
#include "events/value.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "support/engine_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace kindling::test {
namespace {

TEST(Value, SetRunsListenersOnlyOnChangeAndAlwaysMovesTheLastValue) {
    Value<float> value(100.0f);
    int runs = 0;
    value.AddChangeListener(Unowned([&runs] { ++runs; }));

    struct Step {
        const char* call;
        float argument;
        int runs;
        float current;
        float last;
    };
    // The value starts at 100. Set(90) is a change, so it runs the listener and leaves 100 as
    // last. Forcing 90 again runs it without a change and moves last to 90. SetAndDontUpdate(80)
    // stores silently, so the closing Set(80) finds nothing changed, yet still moves last from 90
    // to 80.
    const Step steps[] = {
        {"Set", 100, 0, 100, 100},           {"Set", 90, 1, 90, 100}, {"SetAndForceUpdate", 90, 2, 90, 90},
        {"SetAndDontUpdate", 80, 2, 80, 90}, {"Set", 80, 2, 80, 80},
    };
    for (const Step& step : steps) {
        const std::string call = step.call;
        if (call == "Set") {
            value.Set(step.argument);
        } else if (call == "SetAndForceUpdate") {
            value.SetAndForceUpdate(step.argument);
        } else {
            value.SetAndDontUpdate(step.argument);
        }
        SCOPED_TRACE(call + "(" + std::to_string(step.argument) + ")");
        EXPECT_EQ(runs, step.runs);
        EXPECT_EQ(value.Get(), step.current);
        EXPECT_EQ(value.GetLastValue(), step.last);
    }
    EXPECT_TRUE(value.Is(80.0f));
}

TEST(Value, ListenersReadTheValueThemselves) {
    Value<int> value(1);
    std::vector<std::pair<int, int>> seen;
    // Recording both values inside the listener shows they are already updated when it runs: a
    // listener called before the store would record {1, 1} for the first set.
    value.AddChangeListener(Unowned([&] { seen.emplace_back(value.GetLastValue(), value.Get()); }));
    value.Set(2);
    value.Set(5);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}, {2, 5}}));
}

TEST(Value, TheFilterDecidesWhatIsStoredAndWhetherItChanged) {
    Value<float> value(100.0f);
    int runs = 0;
    value.AddChangeListener(Unowned([&runs] { ++runs; }));
    // The filter's result, not the argument, is stored and compared. 150 clamps to 100, which
    // equals the stored 100, so no listener runs; -5 clamps to 0, which differs and counts.
    value.SetFilter(Unowned([](const float&, const float& next) { return std::clamp(next, 0.0f, 100.0f); }));
    value.Set(150.0f);
    EXPECT_EQ(value.Get(), 100.0f);
    EXPECT_EQ(runs, 0) << "the stored value did not change";
    value.Set(-5.0f);
    EXPECT_EQ(value.Get(), 0.0f);
    EXPECT_EQ(runs, 1);

    // A null filter takes the clamp away, so the same 150 that was cut to 100 above is now stored
    // as given.
    value.SetFilter(nullptr);
    value.Set(150.0f);
    EXPECT_EQ(value.Get(), 150.0f);
}

TEST(Value, NumbersAndVectorsCompareExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float nextAfterOne = std::nextafter(1.0f, 2.0f);
    struct Case {
        const char* what;
        float from;
        float to;
        bool changes;
    };
    // Plain == says NaN differs from itself, which would make each repeated NaN a change, so the
    // first row requires NaN to equal NaN. The nextafter row rules out a tolerance: a step of one
    // last bit must still count.
    const Case floats[] = {
        {"NaN over NaN", nan, nan, false},
        {"NaN over a number", 1.0f, nan, true},
        {"last bit", 1.0f, nextAfterOne, true},
        {"same", 0.5f, 0.5f, false},
    };
    for (const Case& c : floats) {
        Value<float> value(c.from);
        int runs = 0;
        value.AddChangeListener(Unowned([&runs] { ++runs; }));
        value.Set(c.to);
        EXPECT_EQ(runs, c.changes ? 1 : 0) << c.what;
        EXPECT_EQ(value.Is(c.to), true) << c.what;
    }

    Value<Vector3> position(Vector3{1, 2, 3});
    int runs = 0;
    position.AddChangeListener(Unowned([&runs] { ++runs; }));
    position.Set(Vector3{1, 2, 3});
    // Only the last bit of z differs from the stored vector, so of the two sets this one alone
    // counts.
    position.Set(Vector3{1, 2, std::nextafter(3.0f, 4.0f)});
    EXPECT_EQ(runs, 1);
    Value<Vector2> input(Vector2::zero());
    input.AddChangeListener(Unowned([&runs] { ++runs; }));
    // Shares the counter with the position above, so 2 means one run from each. The smallest
    // positive float would pass for zero under an approximate comparison.
    input.Set(Vector2{0, std::numeric_limits<float>::denorm_min()});
    EXPECT_EQ(runs, 2);
}

struct Record {};

TEST(Value, ObjectValuesCompareByIdentityAndNullIsNeverEqual) {
    Value<std::shared_ptr<Record>> value;
    int runs = 0;
    value.AddChangeListener(Unowned([&runs] { ++runs; }));
    EXPECT_FALSE(value.Is(nullptr)) << "a null value is not even equal to null";

    value.Set(nullptr);
    EXPECT_EQ(runs, 1) << "setting null over null counts as a change";

    auto a = std::make_shared<Record>();
    auto twin = std::make_shared<Record>();
    // The first call replaces null and brings the count to 2; the second finds the same pointer
    // and leaves it there.
    value.Set(a);
    value.Set(a);
    EXPECT_EQ(runs, 2) << "the same record again is no change";
    EXPECT_TRUE(value.Is(a));
    EXPECT_FALSE(value.Is(twin));
    value.Set(twin);
    EXPECT_EQ(runs, 3) << "an equal-looking record is another record";
    EXPECT_EQ(value.GetLastValue(), a);
}

TEST(Value, AListenerMaySetTheValueItListensTo) {
    Value<float> health(50.0f);
    std::vector<float> heard;
    // Clamps from inside the listener: the nested set runs the listeners again, which then find nothing to do.
    health.AddChangeListener(Unowned([&] {
        heard.push_back(health.Get());
        // The nested call hears 100, does not pass this test and returns, so the recursion ends at
        // depth two.
        if (health.Get() > 100.0f) {
            health.Set(100.0f);
        }
    }));
    health.Set(130.0f);
    EXPECT_EQ(heard, (std::vector<float>{130.0f, 100.0f}));
    EXPECT_EQ(health.Get(), 100.0f);
    // The nested set moved 130 to the last value, so the original 50 is no longer visible once the
    // outer Set returns.
    EXPECT_EQ(health.GetLastValue(), 130.0f);
}

TEST(Value, AFailingListenerLeavesTheNewValueInPlace) {
    Value<int> value(1);
    int later = 0;
    value.AddChangeListener(Unowned([] { throw std::runtime_error("boom"); }));
    value.AddChangeListener(Unowned([&later] { ++later; }));
    // The exception leaves Set after the value was stored but before the second listener had its
    // turn. Listeners run in the order they were added, so one that throws silences those behind
    // it.
    EXPECT_THROW(value.Set(2), std::runtime_error);
    EXPECT_EQ(value.Get(), 2);
    EXPECT_EQ(value.GetLastValue(), 1);
    EXPECT_EQ(later, 0);
}

TEST(Value, AThrowingFilterLeavesThePreviousValueAndNotifiesNobody) {
    Value<int> value(5);
    // Makes the last value (5) and the current one (7) differ. A setter that moved the last value
    // before calling the filter would then show up as 7 in GetLastValue.
    value.Set(7);
    int runs = 0;
    value.AddChangeListener(Unowned([&runs] { ++runs; }));
    value.SetFilter(Unowned([](const int&, const int& next) -> int {
        if (next < 0) {
            throw std::invalid_argument("negative");
        }
        return next;
    }));
    // The three setters share one signature, which lets a single list of member pointers cover
    // them. Each has to run the filter before touching either stored value.
    for (auto set : {&Value<int>::Set, &Value<int>::SetAndForceUpdate, &Value<int>::SetAndDontUpdate}) {
        EXPECT_THROW((value.*set)(-1), std::invalid_argument);
        EXPECT_EQ(value.Get(), 7);
        EXPECT_EQ(value.GetLastValue(), 5);
    }
    EXPECT_EQ(runs, 0);
    // The earlier failures leave nothing behind: an accepted value is stored as usual, with 7 as
    // its predecessor and one run.
    value.Set(8);
    EXPECT_EQ(value.GetLastValue(), 7);
    EXPECT_EQ(runs, 1);
}

TEST(Value, RemovingAListenerSaysWhetherItWasThere) {
    Value<int> value;
    Attempt<> plain;
    Attempt<float> generic;
    Message<> message;
    int runs = 0;
    // The lambdas are named because removal has to find the same object again: a new Unowned
    // wrapper around the same lambda matches the one that was added.
    const auto count = [&runs] { ++runs; };
    const auto countFloat = [&runs](float) { ++runs; };
    value.AddChangeListener(Unowned(count));
    plain.AddListener(Unowned(count));
    generic.AddListener(Unowned(countFloat));
    message.AddListener(Unowned(count));
    // The first pass removes each listener and reports true; the second finds none left and must
    // report false.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const bool present = pass == 0;
        EXPECT_EQ(value.RemoveChangeListener(Unowned(count)), present);
        EXPECT_EQ(plain.RemoveListener(Unowned(count)), present);
        EXPECT_EQ(generic.RemoveListener(Unowned(countFloat)), present);
        EXPECT_EQ(message.RemoveListener(Unowned(count)), present);
    }
}

class Target : public Component {};

using ValueOfComponents = EngineTest;

TEST_F(ValueOfComponents, ADestroyedComponentReadsAsNone) {
    Target& target = Make("Target").AddComponent<Target>();
    Value<Ref<Target>> value;
    int runs = 0;
    value.AddChangeListener(Unowned([&runs] { ++runs; }));
    value.Set(&target);
    EXPECT_TRUE(value.Is(&target));
    engine().Destroy(target.gameObject());
    // After Destroy the stored reference reads as null, and null equals nothing, not even nullptr.
    // Code that wants to know whether the target is gone has to look at Get() instead.
    EXPECT_FALSE(value.Is(nullptr));
    EXPECT_EQ(value.Get().get(), nullptr);
    value.Set(nullptr);
    EXPECT_EQ(runs, 2) << "what it replaced is none now, so this is a change";
}

} // namespace
} // namespace kindling::test
