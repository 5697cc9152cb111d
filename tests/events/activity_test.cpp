/*
 * Drives an Activity through refusal, agreement, forcing and stopping, and checks its Active flag
 * against the callbacks that ran. Tryers and listeners are lambdas that append to a call list or
 * raise a counter, so one comparison shows who ran and in what order. The fixture's log supplies
 * the warning that a refused start leaves behind.
 */
#include "events/activity.h"
#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace kindling::test {
namespace {

using Calls = std::vector<std::string>;
using ActivityTest = EngineTest;

TEST_F(ActivityTest, WithoutStartTryersItRefusesWithTheWarningButCanBeForced) {
    Activity run;
    int started = 0;
    run.AddStartListener(Unowned([&started] { ++started; }));
    EXPECT_FALSE(run.TryStart());
    EXPECT_FALSE(run.Active);
    EXPECT_EQ(log().warnings(),
              (std::vector<std::string>{"[Activity] - You tried to start an activity which has no tryer (if no one "
                                        "checks if the activity can start, it won't start)."}));
    run.ForceStart();
    EXPECT_TRUE(run.Active);
    // Active is already true, so the start listener is not called again, unlike TryStart, which
    // notifies a second time on an active activity.
    run.ForceStart();
    EXPECT_EQ(started, 1) << "forcing an active activity does nothing";

    EXPECT_FALSE(run.TryStop()) << "no stop tryer: refused";
    EXPECT_TRUE(run.Active);
    // The one entry comes from the refused TryStart above; a warning from TryStop would make it
    // two.
    EXPECT_EQ(log().warnings().size(), 1u) << "stopping without tryers is refused silently";
}

TEST_F(ActivityTest, EveryTryerMustAgreeAndTheFirstRefusalEndsTheAsking) {
    Calls calls;
    Activity aim;
    bool firstAgrees = false;
    aim.AddStartTryer(Unowned([&] {
        calls.push_back("first");
        return firstAgrees;
    }));
    aim.AddStartTryer(Unowned([&] {
        calls.push_back("second");
        return true;
    }));
    aim.AddStartListener(Unowned([&] { calls.push_back("started"); }));
    EXPECT_FALSE(aim.TryStart());
    EXPECT_EQ(calls, (Calls{"first"}));

    firstAgrees = true;
    calls.clear();
    EXPECT_TRUE(aim.TryStart());
    EXPECT_TRUE(aim.TryStart()) << "an active activity is asked again";
    EXPECT_EQ(calls, (Calls{"first", "second", "started", "first", "second", "started"}));
}

TEST_F(ActivityTest, StoppingAsksTheStopTryersOnlyWhileActive) {
    Calls calls;
    Activity crouch;
    bool agree = false;
    crouch.AddStopTryer(Unowned([&] {
        calls.push_back("stop tryer");
        return agree;
    }));
    crouch.AddStopListener(Unowned([&] { calls.push_back("stopped"); }));
    EXPECT_FALSE(crouch.TryStop());
    EXPECT_TRUE(calls.empty()) << "inactive: no tryer is asked";

    // Set by hand because this test registers no start tryer, and TryStart would refuse without
    // one.
    crouch.Active = true;
    EXPECT_FALSE(crouch.TryStop());
    EXPECT_TRUE(crouch.Active);
    agree = true;
    EXPECT_TRUE(crouch.TryStop());
    EXPECT_FALSE(crouch.Active);
    // Already inactive, so this adds no second "stopped" to the list.
    crouch.ForceStop();
    EXPECT_EQ(calls, (Calls{"stop tryer", "stop tryer", "stopped"}));

    crouch.Active = true;
    crouch.ForceStop();
    EXPECT_FALSE(crouch.Active);
    EXPECT_EQ(calls.back(), "stopped");
    // Three earlier entries plus one "stopped": ForceStop did not ask the stop tryer.
    EXPECT_EQ(calls.size(), 4u);
}

} // namespace
} // namespace kindling::test
