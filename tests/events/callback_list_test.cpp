/*
 * Pins down how callbacks are compared, stored and run: equality by function and bound object,
 * removal of the newest equal entry, and invocation over the list as it stood at the start. Plain
 * lists cover the basic rules, including edits and exceptions during a run. The tests on the
 * engine fixture bind callbacks to components and then destroy the owner, after which a listener
 * is skipped, a tryer counts as absent and a filter no longer alters what is set.
 */
#include "events/attempt.h"
#include "events/callback_list.h"
#include "events/value.h"
#include "support/engine_fixture.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kindling::test {
namespace {

using Calls = std::vector<std::string>;

/// Listeners that record their label, so lists show which entry ran.
struct Recorder {
    Calls* calls;
    std::string label;
    void Hear() { calls->push_back(label); }
    // Same object and label as Hear but another function; the added mark tells the two apart in
    // the recorded calls.
    void HearOther() { calls->push_back(label + "'"); }
};

TEST(CallbackList, IdentityIsFunctionPlusBoundObject) {
    Calls calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    using C = Callback<void()>;
    EXPECT_EQ(C(&a, &Recorder::Hear), C(&a, &Recorder::Hear));
    EXPECT_FALSE(C(&a, &Recorder::Hear) == C(&b, &Recorder::Hear)) << "same member function, two objects";
    EXPECT_FALSE(C(&a, &Recorder::Hear) == C(&a, &Recorder::HearOther)) << "same object, two functions";
    // Bind takes the member function as a template argument, the other form as a run-time pointer.
    // They must compare equal so that either can remove what the other added, as the removal test
    // below does for a.
    EXPECT_EQ(C(Bind<&Recorder::Hear>(&a)), C(&a, &Recorder::Hear)) << "fixed at compile time or not, the same";
    EXPECT_FALSE(C(Bind<&Recorder::Hear>(&b)) == C(&a, &Recorder::Hear));

    int x = 0;
    int y = 0;
    // Each call of bump returns a lambda of one and the same type, so the captured pointer is all
    // that can tell two of them apart.
    auto bump = [](int* p) { return Unowned([p] { ++*p; }); };
    EXPECT_EQ(C(bump(&x)), C(bump(&x))) << "a lambda is its type and what it captured";
    EXPECT_FALSE(C(bump(&x)) == C(bump(&y)));
}

/// Captures with a hole between them: a char, then a pointer.
struct Padded {
    char tag;
    // With 8-byte pointers aligned to 8, tag sits at offset 0 and count at offset 8, which leaves
    // seven padding bytes between them.
    int* count;
    void operator()() const { *count += tag; }
};

TEST(CallbackList, ALambdasIdentityIgnoresThePaddingBetweenItsCaptures) {
    int count = 0;
    // Two equal functors whose padding bytes differ, as two temporaries on the stack may.
    alignas(Padded) unsigned char zeros[sizeof(Padded)];
    alignas(Padded) unsigned char ones[sizeof(Padded)];
    std::memset(zeros, 0x00, sizeof zeros);
    std::memset(ones, 0xff, sizeof ones);
    // Padded has no initialisers, so new without parentheses sets no member and the fill pattern
    // stays in the gap. Writing Padded() instead would zero the object, padding included, and the
    // two buffers would no longer differ there.
    auto* a = ::new (zeros) Padded;
    auto* b = ::new (ones) Padded;
    a->tag = b->tag = 1;
    a->count = b->count = &count;
    ASSERT_NE(std::memcmp(zeros, ones, sizeof(Padded)), 0) << "the fixture needs differing padding";
    using C = Callback<void()>;
    EXPECT_EQ(C(Unowned(*a)), C(Unowned(*b)));
    CallbackList<void()> list;
    list.Add(Unowned(*a));
    // Removing through the other functor shows that the list's own lookup ignores padding too, not
    // just the comparison above.
    EXPECT_TRUE(list.Remove(Unowned(*b)));
    EXPECT_TRUE(list.empty());
}

TEST(CallbackList, AddAppendsAndRemoveTakesTheMostRecentEqualEntry) {
    Calls calls;
    Recorder a{&calls, "a"};
    Recorder b{&calls, "b"};
    CallbackList<void()> list;
    list.Add({&a, &Recorder::Hear});
    list.Add({&b, &Recorder::Hear});
    list.Add({&a, &Recorder::Hear});
    list.Add({&a, &Recorder::HearOther});
    list.Invoke();
    EXPECT_EQ(calls, (Calls{"a", "b", "a", "a'"}));

    // Two entries match in a, b, a, a'. Dropping the third leaves a, b, a'; dropping the first
    // would leave b, a, a' and change the order in which listeners run.
    EXPECT_TRUE(list.Remove({&a, &Recorder::Hear}));
    calls.clear();
    list.Invoke();
    EXPECT_EQ(calls, (Calls{"a", "b", "a'"})) << "the later of the two equal entries went";

    Recorder stranger{&calls, "x"};
    // Never added, so Remove finds no match, returns false and leaves the list as it was.
    EXPECT_FALSE(list.Remove({&stranger, &Recorder::Hear}));
    EXPECT_TRUE(list.Remove(Bind<&Recorder::Hear>(&a)));
    EXPECT_TRUE(list.Remove({&b, &Recorder::Hear}));
    EXPECT_TRUE(list.Remove({&a, &Recorder::HearOther}));
    EXPECT_TRUE(list.empty());
    calls.clear();
    list.Invoke();
    EXPECT_TRUE(calls.empty());
}

TEST(CallbackList, AnInvocationWorksOnTheListAsItStoodWhenItBegan) {
    // One struct holds all the state, so the lambda captures a single reference and still reaches
    // the very list it is being run from.
    struct {
        Calls calls;
        CallbackList<void()> list;
        Recorder late{&calls, "late"};
        Recorder second{&calls, "second"};
        bool edited = false;
    } s;
    auto edit = [&s] {
        s.calls.push_back("edit");
        // Edits once. Without the flag the second Invoke would append another entry for late.
        if (!s.edited) {
            s.edited = true;
            s.list.Add({&s.late, &Recorder::Hear});
            s.list.Remove({&s.second, &Recorder::Hear});
        }
    };
    s.list.Add(Unowned(edit));
    s.list.Add({&s.second, &Recorder::Hear});
    s.list.Invoke();
    EXPECT_EQ(s.calls, (Calls{"edit", "second"})) << "removed during the run: still called; added: not yet";
    s.calls.clear();
    s.list.Invoke();
    EXPECT_EQ(s.calls, (Calls{"edit", "late"}));
}

TEST(CallbackList, NestedInvocationsSeeTheEditsMadeBeforeTheyBegan) {
    struct {
        Calls calls;
        CallbackList<void()> list;
        Recorder gone{&calls, "gone"};
        Recorder added{&calls, "added"};
        int depth = 0;
    } s;
    auto outer = [&s] {
        s.calls.push_back("outer" + std::to_string(s.depth));
        // depth goes up before the nested Invoke, so the inner call of this lambda sees 1, edits
        // nothing and does not invoke again. Raising it afterwards would make the list invoke
        // itself without end.
        if (s.depth++ == 0) {
            s.list.Remove({&s.gone, &Recorder::Hear});
            s.list.Add({&s.added, &Recorder::Hear});
            s.list.Invoke();
        }
    };
    s.list.Add(Unowned(outer));
    s.list.Add({&s.gone, &Recorder::Hear});
    s.list.Invoke();
    // The inner run works on the edited list, outer then added, and records "outer1" and "added".
    // The outer run then carries on with the list it began with, where gone still follows.
    EXPECT_EQ(s.calls, (Calls{"outer0", "outer1", "added", "gone"}));
}

TEST(CallbackList, AnErrorEndsTheInvocationAndReachesTheCaller) {
    Calls calls;
    Recorder after{&calls, "after"};
    CallbackList<void()> list;
    auto fail = [] { throw std::runtime_error("listener failed"); };
    list.Add(Unowned(fail));
    list.Add({&after, &Recorder::Hear});
    // The exception leaves Invoke before the second entry is reached, so after hears nothing.
    EXPECT_THROW(list.Invoke(), std::runtime_error);
    EXPECT_TRUE(calls.empty());

    // The list is whole afterwards: removal still works and the next run starts over.
    list.Remove(Unowned(fail));
    list.Invoke();
    EXPECT_EQ(calls, (Calls{"after"}));
}

TEST(CallbackList, TryersStopAtTheFirstRefusal) {
    Calls calls;
    CallbackList<bool()> tryers;
    tryers.Add(Unowned([&] {
        calls.push_back("first");
        return false;
    }));
    tryers.Add(Unowned([&] {
        calls.push_back("second");
        return true;
    }));
    EXPECT_FALSE(tryers.InvokeWhileTrue());
    EXPECT_EQ(calls, (Calls{"first"}));
    CallbackList<bool()> none;
    // With nobody to refuse, an empty list yields true. Code that wants a missing tryer to mean no
    // must check for emptiness itself.
    EXPECT_TRUE(none.InvokeWhileTrue());
}

// A component that owns callbacks. Both of its tryers say no, so a Try that succeeds shows they
// were not asked.
class Listening : public Component {
public:
    int heard = 0;
    void OnHeard() { ++heard; }
    bool Refuse() { return false; }
    bool RefuseFloat(float) { return false; }
};

using CallbackListInScene = EngineTest;

TEST_F(CallbackListInScene, ListenersOfDestroyedComponentsNoLongerRun) {
    Listening& kept = Make("Kept").AddComponent<Listening>();
    GameObject& doomed = Make("Doomed");
    Listening& gone = doomed.AddComponent<Listening>();
    CallbackList<void()> list;
    list.Add({&gone, &Listening::OnHeard});
    // This form names the owner beside the lambda, because a lambda alone gives the list no object
    // whose destruction it could check. A callback made with Unowned has no such tie.
    list.Add({gone, [&gone] { ++gone.heard; }});
    list.Add({&kept, &Listening::OnHeard});

    // Callbacks stop at once, but the memory stays until a frame has run, which is why gone.heard
    // can still be read just below.
    engine().Destroy(doomed);
    list.Invoke();
    EXPECT_EQ(gone.heard, 0) << "dead from the moment it is destroyed, member function and owned lambda alike";
    EXPECT_EQ(kept.heard, 1);
    RunFrames(1); // frees the object; the stale entry must not be touched again
    list.Invoke();
    EXPECT_EQ(kept.heard, 2);
    list.Remove({&kept, &Listening::OnHeard});
    // Removing the one live entry empties the list, so the two entries of the destroyed component
    // have already been dropped.
    EXPECT_TRUE(list.empty());
}

TEST_F(CallbackListInScene, ATryerOfADestroyedComponentCountsAsNoTryer) {
    GameObject& decider = Make("Decider");
    Listening& component = decider.AddComponent<Listening>();
    Attempt<> plain;
    Attempt<float> generic;
    plain.SetTryer({&component, &Listening::Refuse});
    generic.SetTryer({&component, &Listening::RefuseFloat});
    EXPECT_FALSE(plain.Try());
    engine().Destroy(decider);
    EXPECT_TRUE(plain.Try()) << "an argument-free attempt without a tryer succeeds";
    // A refusal looks the same with a dead tryer as with the live one; the plain attempt above is
    // what shows the change.
    EXPECT_FALSE(generic.Try(1.0f));
}

/// An interface a component implements, as the game's damage receivers do.
class Hearing {
public:
    virtual ~Hearing() = default;
    virtual void Hear() = 0;
};

// Hearing is the second base, so a Hearing pointer to an Ear usually holds another address than
// the Ear itself. A callback bound through that pointer must still learn that the component has
// been destroyed.
class Ear : public Component, public Hearing {
public:
    void Hear() override { ++heard; }
    int heard = 0;
};

TEST_F(CallbackListInScene, EveryFormBoundToADestroyedObjectReadsAsAbsent) {
    GameObject& doomed = Make("Doomed");
    Ear& ear = doomed.AddComponent<Ear>();
    Hearing* hearing = &ear;
    Value<int> value;
    value.AddChangeListener({hearing, &Hearing::Hear}); // bound through the interface
    value.AddChangeListener({ear, [&ear] { ++ear.heard; }});
    value.SetFilter({ear, [](const int&, const int& next) { return next * 2; }});
    Attempt<> plain;
    plain.SetTryer({ear, [] { return false; }});
    value.Set(1);
    // The filter turns the 1 into 2 before it is stored. Both listeners then run, the interface
    // one and the owned lambda, so heard is 2 as well.
    EXPECT_EQ(value.Get(), 2);
    EXPECT_EQ(ear.heard, 2);
    EXPECT_FALSE(plain.Try());

    engine().Destroy(doomed);
    // A live filter would store 6 here.
    value.Set(3);
    EXPECT_EQ(value.Get(), 3) << "the filter is gone with its owner";
    EXPECT_EQ(ear.heard, 2) << "no listener of the destroyed object runs";
    EXPECT_TRUE(plain.Try()) << "no tryer: an argument-free attempt succeeds";
}

TEST_F(CallbackListInScene, ReplacingALiveTryerOfAnotherObjectIsLoggedWithBoth) {
    Listening& first = Make("Player").AddComponent<Listening>();
    Listening& second = Make("Wolf").AddComponent<Listening>();
    Attempt<> plain;
    plain.SetTryer({&first, &Listening::Refuse});
    plain.SetTryer({&first, &Listening::Refuse}); // the same owner again: no warning
    EXPECT_TRUE(log().warnings().empty());
    // Both owners are alive and differ, so this replacement is the one that warns, with component
    // type and object name for each side.
    plain.SetTryer({&second, &Listening::Refuse});
    plain.SetTryer(nullptr); // clearing replaces nothing
    EXPECT_EQ(log().warnings(), (std::vector<std::string>{"Attempt: the tryer of Listening on \"Player\" is replaced "
                                                          "by one of Listening on \"Wolf\"."}));

    Attempt<float> generic;
    generic.SetTryer({&second, &Listening::RefuseFloat});
    engine().Destroy(second.gameObject());
    generic.SetTryer({&first, &Listening::RefuseFloat}); // the old tryer's object is gone: nothing is lost
    EXPECT_EQ(log().warnings().size(), 1u);
}

} // namespace
} // namespace kindling::test
