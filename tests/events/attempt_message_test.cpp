/*
 * Checks two kinds of channel: Attempt, where one replaceable tryer decides whether listeners hear
 * a request, and Message, which has no decider and calls its listeners in order. Helper structs
 * write to a call list they reach by pointer, so the order across several objects can be compared
 * at once. The last test has listeners edit the message while it is being sent and follows the
 * effect over three sends.
 */
#include "events/attempt.h"
#include "events/message.h"
#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace kindling::test {
namespace {

using Calls = std::vector<std::string>;

TEST(Attempt, WithoutATryerTheArgumentFreeOneSucceedsAndTheOthersFail) {
    Calls calls;
    Attempt<> plain;
    plain.AddListener(Unowned([&] { calls.push_back("plain"); }));
    EXPECT_TRUE(plain.Try());

    Attempt<float> one;
    one.AddListener(Unowned([&](float) { calls.push_back("one"); }));
    EXPECT_FALSE(one.Try(1.0f));

    Attempt<std::string, bool> two;
    two.AddListener(Unowned([&](const std::string&, bool) { calls.push_back("two"); }));
    EXPECT_FALSE(two.Try("item", true));
    EXPECT_EQ(calls, (Calls{"plain"}));
}

// Owner of the tryers. Try_Rotate records the angle and answers with allow, which the test flips
// between calls; Try_Refuse records nothing, so an empty call list proves that Try_Rotate was not
// asked.
struct Decider {
    bool allow = true;
    Calls* calls;
    bool Try_Rotate(float angle) {
        calls->push_back("tryer " + std::to_string(static_cast<int>(angle)));
        return allow;
    }
    bool Try_Refuse(float) { return false; }
};

TEST(Attempt, TheOneTryerDecidesAndListenersHearTheSameArguments) {
    Calls calls;
    Decider decider{true, &calls};
    Attempt<float> rotate;
    rotate.SetTryer({&decider, &Decider::Try_Rotate});
    rotate.AddListener(
        Unowned([&](float angle) { calls.push_back("heard " + std::to_string(static_cast<int>(angle))); }));

    EXPECT_TRUE(rotate.Try(90.0f));
    decider.allow = false;
    EXPECT_FALSE(rotate.Try(45.0f));
    // 45 has no "heard" entry because the tryer refused before any listener was called.
    EXPECT_EQ(calls, (Calls{"tryer 90", "heard 90", "tryer 45"}));

    rotate.SetTryer({&decider, &Decider::Try_Refuse});
    calls.clear();
    EXPECT_FALSE(rotate.Try(10.0f));
    EXPECT_TRUE(calls.empty()) << "SetTryer replaced the first tryer";
    rotate.SetTryer(nullptr);
    EXPECT_FALSE(rotate.Try(10.0f));

    Attempt<> place;
    int heard = 0;
    place.AddListener(Unowned([&heard] { ++heard; }));
    place.SetTryer(Unowned([] { return false; }));
    EXPECT_FALSE(place.Try());
    place.SetTryer(nullptr);
    EXPECT_TRUE(place.Try());
    place.CleanListener();
    EXPECT_TRUE(place.Try());
    // Of the three tries the first was refused, the second was heard, and the third succeeded
    // after the listeners had been cleared.
    EXPECT_EQ(heard, 1);
}

struct Hearer {
    Calls* calls;
    std::string label;
    void On_Message(int a, int b, float c) {
        calls->push_back(label + ":" + std::to_string(a) + "," + std::to_string(b) + "," +
                         std::to_string(static_cast<int>(c)));
    }
};

TEST(Message, SendCallsEveryListenerInOrderWithTheArguments) {
    Calls calls;
    Hearer a{&calls, "a"};
    Hearer b{&calls, "b"};
    Message<int, int, float> message;
    // Nobody is listening yet, so this leaves no entry in calls.
    message.Send(0, 0, 0.0f);
    message.AddListener({&a, &Hearer::On_Message});
    message.AddListener({&b, &Hearer::On_Message});
    message.Send(1, 2, 3.0f);
    // A fresh callback made from the same object and function equals the registered one, so the
    // caller keeps no handle for removal.
    message.RemoveListener({&a, &Hearer::On_Message});
    message.Send(4, 5, 6.0f);
    EXPECT_EQ(calls, (Calls{"a:1,2,3", "b:1,2,3", "b:4,5,6"}));
}

/// Listeners that edit the message they are hearing.
struct SelfRemover {
    Message<>* message;
    Calls* calls;
    void On_Send() {
        calls->push_back("remover");
        message->RemoveListener({this, &SelfRemover::On_Send});
    }
};

struct Adder {
    Message<>* message;
    Calls* calls;
    SelfRemover* added;
    // Each run appends one more entry for added, so the list would grow with every send if that
    // listener did not take one off again.
    void On_Send() {
        calls->push_back("adder");
        message->AddListener({added, &SelfRemover::On_Send});
    }
};

TEST(Message, ListenersThatRemoveThemselvesOrAddOthersDuringASend) {
    Calls calls;
    Message<> message;
    SelfRemover remover{&message, &calls};
    SelfRemover addedLater{&message, &calls};
    Adder adder{&message, &calls, &addedLater};
    message.AddListener({&remover, &SelfRemover::On_Send});
    message.AddListener({&adder, &Adder::On_Send});
    // A second registration of the remover after the adder: its first run removes this later entry only.
    message.AddListener({&remover, &SelfRemover::On_Send});

    message.Send();
    // The send runs the three entries it began with. The first remover run drops the third entry,
    // the adder appends addedLater, and the last remover run drops the first entry, which leaves
    // adder and addedLater.
    EXPECT_EQ(calls, (Calls{"remover", "adder", "remover"})) << "removed during the send: still called by it";
    calls.clear();
    message.Send();
    // The remover's two entries are gone. addedLater runs and removes the newest entry equal to it: the one the
    // adder has just added again in this send, so it stays at one entry.
    EXPECT_EQ(calls, (Calls{"adder", "remover"}));
    calls.clear();
    message.Send();
    EXPECT_EQ(calls, (Calls{"adder", "remover"}));
}

} // namespace
} // namespace kindling::test
