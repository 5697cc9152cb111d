/*
 * Checks when coroutines start, wait, resume and end, with a Host component whose routines append
 * to an event list that the tests compare. StartCoroutine runs a routine at once up to its first
 * wait and returns a handle; RunFrames then drives the later steps. The tests cover game and real
 * time, frame ends, conditions and nested routines, and the ways a routine ends: by itself, by a
 * stop, with its owner, or by an exception.
 */
#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

/// A component whose routines write what happened into a list.
class Host : public Component {
public:
    std::vector<std::string> events;
    // Set by the test from StartCoroutine's result, so it is valid only from the routine's second
    // step on.
    Coroutine self;

    Routine C_Seconds(float seconds, bool realtime) {
        events.push_back("begin");
        if (realtime) {
            co_await WaitForSecondsRealtime{seconds};
        } else {
            co_await WaitForSeconds{seconds};
        }
        events.push_back("end");
    }

    // The label is taken by value because the coroutine outlives the call and needs its own copy.
    Routine C_EndOfFrame(std::string label) {
        co_await WaitForEndOfFrame{};
        events.push_back(label);
    }

    Routine C_Forever() {
        // Writes one tick at the start and one a frame, so n frames leave n + 1 events.
        for (;;) {
            events.push_back("tick");
            co_await NextFrame{};
        }
    }

    Routine C_StopsItself() {
        events.push_back("before");
        // This wait lets StartCoroutine return and the test store the handle before it is used
        // below.
        co_await NextFrame{};
        // Whatever the routine triggers may stop it; it runs on to its next wait and no further.
        StopCoroutine(self);
        events.push_back("after stop");
        co_await NextFrame{};
        events.push_back("never");
    }

    Routine C_Child() {
        events.push_back("child begin");
        co_await NextFrame{};
        events.push_back("child end");
    }

    Routine C_Parent() {
        events.push_back("parent begin");
        co_await C_Child();
        events.push_back("parent end");
    }

    // The flag is read through the pointer on later frames, so it must outlive the routine.
    Routine C_Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        events.push_back("released");
    }
};

using Routines = EngineTest;

TEST_F(Routines, GameSecondsStallWhilePausedAndRealSecondsDoNot) {
    auto& game = Make("Game").AddComponent<Host>();
    auto& real = Make("Real").AddComponent<Host>();
    // At scale 0 game time stands still, while 60 frames take the real clock past half a second.
    engine().time().SetTimeScale(0.0f);
    game.StartCoroutine(game.C_Seconds(0.5f, false));
    real.StartCoroutine(real.C_Seconds(0.5f, true));
    EXPECT_EQ(game.events, std::vector<std::string>{"begin"}) << "a routine runs at once up to its first wait";
    RunFrames(60);
    EXPECT_EQ(game.events, std::vector<std::string>{"begin"});
    EXPECT_EQ(real.events, (std::vector<std::string>{"begin", "end"}));
    engine().time().SetTimeScale(1.0f);
    RunSeconds(0.5f);
    RunFrames(1);
    EXPECT_EQ(game.events, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(Routines, SecondsWaitsResumeOnTheFirstFrameAtOrPastTheirTime) {
    auto& host = Make().AddComponent<Host>();
    host.StartCoroutine(host.C_Seconds(0.1f, false));
    int frames = 0;
    // "begin" is logged before the loop, so the second event is "end". The cap of 100 turns a wait
    // that never ends into a failed test instead of a hang.
    while (host.events.size() < 2 && frames < 100) {
        RunFrames(1);
        ++frames;
    }
    // 0.1 s at 60 frames a second is six frames.
    EXPECT_EQ(frames, 6);
}

TEST_F(Routines, EndOfFrameWaitsResumeInTheOrderTheyBegan) {
    auto& host = Make().AddComponent<Host>();
    auto& other = Make().AddComponent<Host>();
    host.StartCoroutine(host.C_EndOfFrame("first"));
    // Started on other but running host's member, so all three labels land in host's list and the
    // order is checked across two owners.
    other.StartCoroutine(host.C_EndOfFrame("second"));
    host.StartCoroutine(host.C_EndOfFrame("third"));
    RunFrames(1);
    EXPECT_EQ(host.events, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(Routines, StopWhenTheOwnerIsDestroyedOrDeactivated) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    auto& ha = a.AddComponent<Host>();
    auto& hb = b.AddComponent<Host>();
    Coroutine ra = ha.StartCoroutine(ha.C_Forever());
    Coroutine rb = hb.StartCoroutine(hb.C_Forever());
    RunFrames(2);
    // One tick at the start and one for each of the two frames.
    EXPECT_EQ(ha.events.size(), 3u);

    engine().Destroy(a);
    b.SetActive(false);
    // Both handles report the stop at once, before another frame runs. From here only hb's events
    // are read, since ha goes with its object.
    EXPECT_FALSE(ra.running());
    EXPECT_FALSE(rb.running());
    RunFrames(3);
    EXPECT_EQ(hb.events.size(), 3u);
    b.SetActive(true);
    RunFrames(2);
    EXPECT_EQ(hb.events.size(), 3u) << "a stopped routine stays stopped when the object comes back";
    // Neither stopped routine may leave an entry behind among the waits.
    EXPECT_EQ(engine().routines().waitingCount(), 0u);
}

TEST_F(Routines, DisablingTheComponentKeepsItsRoutinesRunning) {
    auto& host = Make().AddComponent<Host>();
    host.StartCoroutine(host.C_Forever());
    // Unlike deactivating the object, this leaves the routine alone: 1 + 2 ticks.
    host.SetEnabled(false);
    RunFrames(2);
    EXPECT_EQ(host.events.size(), 3u);
}

TEST_F(Routines, ARoutineCanStopItselfFromInsideItsStep) {
    auto& host = Make().AddComponent<Host>();
    host.self = host.StartCoroutine(host.C_StopsItself());
    // "before" came with the start and frame 1 adds "after stop"; frames 2 and 3 would show
    // "never" if the routine were resumed again.
    RunFrames(3);
    EXPECT_EQ(host.events, (std::vector<std::string>{"before", "after stop"}));
    EXPECT_FALSE(host.self.running());
}

TEST_F(Routines, AwaitingARoutineResumesWhenItEnds) {
    auto& host = Make().AddComponent<Host>();
    Coroutine parent = host.StartCoroutine(host.C_Parent());
    // The child's first step runs inside the parent's, with no frame in between; likewise the
    // parent goes on in the same frame in which the child ends.
    EXPECT_EQ(host.events, (std::vector<std::string>{"parent begin", "child begin"}));
    RunFrames(1);
    EXPECT_EQ(host.events, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
    EXPECT_FALSE(parent.running());
}

TEST_F(Routines, ConditionsAreTestedInLaterFrames) {
    auto& host = Make().AddComponent<Host>();
    // The flag is already true at the start, so only the rule that the wait suspends first can
    // hold the event back.
    bool flag = true;
    host.StartCoroutine(host.C_Until(&flag));
    EXPECT_TRUE(host.events.empty()) << "a wait always suspends at least until the next frame";
    RunFrames(1);
    EXPECT_EQ(host.events, std::vector<std::string>{"released"});
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    GameObject& go = Make("Off");
    auto& host = go.AddComponent<Host>();
    go.SetActive(false);
    // Calling C_Forever only creates the routine. Its body must not begin, or the list would hold
    // a tick.
    Coroutine r = host.StartCoroutine(host.C_Forever());
    EXPECT_FALSE(r.running());
    EXPECT_TRUE(host.events.empty());
    EXPECT_EQ(log().errors(),
              std::vector<std::string>{"Coroutine couldn't be started because the game object 'Off' is inactive!"});
}

class Faulty : public Component {
public:
    Routine C_Throws() {
        // Puts the throw into a step resumed by a frame, not into the StartCoroutine call.
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    }
};

TEST_F(Routines, AnExceptionInAStepEndsTheRoutineAndIsLogged) {
    auto& f = Make("F").AddComponent<Faulty>();
    Coroutine r = f.StartCoroutine(f.C_Throws());
    // The first frame throws; the second would show if the dead routine were stepped again, and
    // the log must hold exactly one error.
    RunFrames(2);
    EXPECT_FALSE(r.running());
    EXPECT_EQ(log().errors(), std::vector<std::string>{"Exception in routine of Faulty on \"F\": bad step"});
}

} // namespace
} // namespace kindling::test
