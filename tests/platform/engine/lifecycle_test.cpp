/*
 * Pins down when the engine calls component methods and when destroyed objects really go away.
 * Recorder components write labelled entries into a Journal that the test also holds, so the order
 * of calls across objects can be compared as one list. A typical test builds objects, runs frames
 * by hand, clears the journal and compares what the next step adds. Other small components create,
 * destroy, disable or throw from inside a callback, to check that the engine's loop copes with
 * changes made while it runs. The last tests cover scaled, paused and capped time.
 */
#include "support/engine_fixture.h"

#include <stdexcept>

namespace kindling::test {
namespace {

/// Records every lifecycle call into a shared journal as "<label>.<call>".
struct Journal {
    std::vector<std::string> entries;
    void Add(const std::string& e) { entries.push_back(e); }
    /// The entries without physics steps, whose count depends on the frame time.
    std::vector<std::string> WithoutSteps() const {
        std::vector<std::string> out;
        for (const auto& e : entries) {
            // Searches the whole entry, label included, so a label containing this word would have
            // its other calls dropped too.
            if (e.find("FixedUpdate") == std::string::npos) {
                out.push_back(e);
            }
        }
        return out;
    }
};

/// Recorders share the journal: it must outlive the engine, whose teardown still calls OnDisable/OnDestroy.
class Recorder : public Component {
public:
    Recorder(std::shared_ptr<Journal> journal, std::string label)
        : m_Journal(std::move(journal)), m_Label(std::move(label)) {}
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void OnDestroy() override { Add("OnDestroy"); }

private:
    // Label "a" and call "Awake" become "a.Awake", the form the expected lists use.
    void Add(const char* call) { m_Journal->Add(m_Label + "." + call); }
    // Shared ownership keeps the journal alive after the test's own pointer is gone, while the
    // fixture is still tearing the engine down.
    std::shared_ptr<Journal> m_Journal;
    std::string m_Label;
};

using Lifecycle = EngineTest;

TEST_F(Lifecycle, CallsArriveInEngineOrderOverAFrame) {
    auto journal = std::make_shared<Journal>();
    Journal& j = *journal;
    GameObject& go = Make("A");
    go.AddComponent<Recorder>(journal, "a");
    // On an active object both calls happen inside AddComponent, before any frame has run.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    j.entries.clear();

    // 1/60 s frames with 0.02 s physics steps: the first frame has no step yet, the second has one.
    RunFrames(2);
    // After one frame 0.0167 s have built up, short of 0.02 s; after two it is 0.0333 s, enough
    // for one step. The step comes before that frame's Update, and Start isn't repeated.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update",
                                                   "a.LateUpdate"}));
    j.entries.clear();

    engine().Destroy(go);
    EXPECT_TRUE(j.entries.empty()) << "nothing is called until the end of the frame";
    RunFrames(1);
    EXPECT_EQ(j.entries, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

class Spawner : public Component {
public:
    explicit Spawner(std::shared_ptr<Journal> journal) : m_Journal(std::move(journal)) {}
    // Creates its child only on the first Update. The "returned" entry marks the moment
    // AddComponent is finished, so the journal shows which calls ran inside it.
    void Update() override {
        if (!m_Spawned) {
            m_Spawned = true;
            GameObject& child = GameObject::Create("Spawned");
            child.AddComponent<Recorder>(m_Journal, "spawned");
            m_Journal->Add("spawner.returned");
        }
    }

private:
    std::shared_ptr<Journal> m_Journal;
    bool m_Spawned = false;
};

TEST_F(Lifecycle, StartWaitsForTheNextFrameAfterTheCreatorReturns) {
    auto journal = std::make_shared<Journal>();
    Journal& j = *journal;
    Make("Spawner").AddComponent<Spawner>(journal);
    RunFrames(1);
    // The new object gets neither Start nor LateUpdate in the frame that created it, even though
    // that frame's LateUpdate phase is still to come.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable", "spawner.returned"}));
    j.entries.clear();
    RunFrames(1);
    EXPECT_EQ(j.WithoutSteps(), (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitWithAwakeAndDisabledComponentsWithStart) {
    auto journal = std::make_shared<Journal>();
    Journal& j = *journal;
    GameObject& go = Make("Sleeper");
    // Deactivated before the component is added; on an active object, Awake would already have run
    // inside AddComponent.
    go.SetActive(false);
    auto& r = go.AddComponent<Recorder>(journal, "r");
    RunFrames(1);
    EXPECT_TRUE(j.entries.empty());

    // Disabled before the object is activated, so that Awake can be seen on its own, without
    // OnEnable or Start.
    r.SetEnabled(false);
    go.SetActive(true);
    RunFrames(1);
    // The full list is compared here: a disabled component gets no Update and no physics steps
    // either.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"r.Awake"}));

    j.entries.clear();
    r.SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(j.WithoutSteps(), (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesItsChildren) {
    auto journal = std::make_shared<Journal>();
    Journal& j = *journal;
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    child.AddComponent<Recorder>(journal, "c");
    RunFrames(1);
    j.entries.clear();

    parent.SetActive(false);
    // Deactivating the parent leaves the child's own flag set; only the state worked out through
    // the hierarchy changes. That is why reactivating the parent is enough to bring the child
    // back.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    RunFrames(1);
    EXPECT_EQ(j.entries, (std::vector<std::string>{"c.OnDisable"}));

    j.entries.clear();
    parent.SetActive(true);
    // OnEnable comes straight from SetActive, without a frame, and Awake isn't called a second
    // time.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(Lifecycle, DestroyedObjectsReadAsNoneAtOnceAndAreFreedAtTheEndOfTheFrame) {
    auto journal = std::make_shared<Journal>();
    Journal& j = *journal;
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    auto& rc = child.AddComponent<Recorder>(journal, "child");
    Ref<GameObject> parentRef(parent);
    Ref<Recorder> childRef(rc);
    RunFrames(1);
    j.entries.clear();

    engine().Destroy(parent);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "destroying an object destroys its children";
    // Searches by type and by name skip destroyed objects at once, in line with the Refs, although
    // the memory is still there.
    EXPECT_EQ(engine().FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(engine().Find("Child"), nullptr);
    // The object still exists for the rest of the frame: its raw pointer is valid and its name readable.
    EXPECT_EQ(child.name(), "Child");
    // Frees both objects, so the raw references parent and child must not be used after this call.
    RunFrames(1);
    EXPECT_EQ(j.entries, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy"}));
    EXPECT_TRUE(engine().roots().empty());
}

/// Destroys another object from its own OnDestroy.
class TakesAlong : public Component {
public:
    Ref<GameObject> m_Other;
    void OnDestroy() override {
        // The Ref gives null if the other object has already been destroyed, so it isn't destroyed
        // twice.
        if (GameObject* other = m_Other.get()) {
            gameObject().engine().Destroy(*other);
        }
    }
};

TEST_F(Lifecycle, AnObjectDestroyedFromOnDestroyIsFreedWithItsCallsInTheSameFrame) {
    auto journal = std::make_shared<Journal>();
    GameObject& first = Make("First");
    GameObject& second = Make("Second");
    GameObject& child = Make("Child", &second);
    child.AddComponent<Recorder>(journal, "child");
    second.AddComponent<Recorder>(journal, "second");
    // First is torn down at the end of a frame, so its OnDestroy asks for Second's destruction
    // while that cleanup is already running.
    first.AddComponent<TakesAlong>().m_Other = &second;
    RunFrames(1);
    journal->entries.clear();

    engine().Destroy(first);
    RunFrames(1);
    std::vector<std::string> calls;
    // Second was still alive during the frame's normal phases, so its updates are in the journal
    // too. Matching ".On" keeps only OnDisable and OnDestroy.
    std::copy_if(journal->entries.begin(), journal->entries.end(), std::back_inserter(calls),
                 [](const std::string& e) { return e.find(".On") != std::string::npos; });
    // The whole hierarchy is disabled before any of it hears OnDestroy, and the parent comes
    // before the child in both rounds.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"second.OnDisable", "child.OnDisable", "second.OnDestroy", "child.OnDestroy"}));
    EXPECT_TRUE(engine().roots().empty());
    // The root list alone would miss a leftover child, so the full list of objects is checked as
    // well.
    std::vector<GameObject*> all;
    engine().AllObjects(all);
    EXPECT_TRUE(all.empty());
}

TEST_F(Lifecycle, DestroyWithADelayWaitsInGameTime) {
    GameObject& go = Make("Timed");
    Ref<GameObject> ref(go);
    engine().Destroy(go, 0.5f);
    // The delay is 0.5 s: 0.4 s pass here, the paused frames add nothing, and the last 0.2 s bring
    // the total to 0.6 s.
    RunSeconds(0.4f);
    EXPECT_TRUE(ref);
    engine().time().SetTimeScale(0.0f);
    RunFrames(120);
    EXPECT_TRUE(ref) << "paused game time holds a delayed destruction";
    engine().time().SetTimeScale(1.0f);
    RunSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    auto journal = std::make_shared<Journal>();
    Journal& j = *journal;
    GameObject& go = Make("Holder");
    auto& r = go.AddComponent<Recorder>(journal, "r");
    engine().Destroy(r);
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    RunFrames(1);
    // The one component left is the object's transform.
    EXPECT_EQ(go.components().size(), 1u);
    // There is no Start, because the component was destroyed before its first frame.
    EXPECT_EQ(j.entries, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));

    // A component destroyed before its object in the same frame hears OnDestroy once.
    auto& second = go.AddComponent<Recorder>(journal, "s");
    engine().Destroy(second);
    engine().Destroy(go);
    // Drops the Awake and OnEnable entries of "s"; the two Destroy calls have written nothing yet,
    // as their callbacks wait for the end of the frame.
    j.entries.clear();
    RunFrames(1);
    EXPECT_EQ(j.entries, (std::vector<std::string>{"s.OnDisable", "s.OnDestroy"}));
}

TEST_F(Lifecycle, TheTransformCannotBeDestroyedAlone) {
    GameObject& go = Make("Holder");
    // Refused with a logged error; the object stays alive and keeps its transform.
    engine().Destroy(go.transform());
    EXPECT_EQ(log().errors().size(), 1u);
    EXPECT_TRUE(go.alive());
}

class Thrower : public Component {
public:
    void Update() override {
        // Counted before the throw, so the number shows how often the engine called in, including
        // after an earlier failure.
        ++updates;
        throw std::runtime_error("boom");
    }
    int updates = 0;
};

class Counter : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

TEST_F(Lifecycle, AnExceptionIsLoggedWithTypeAndObjectAndTheFrameGoesOn) {
    GameObject& go = Make("Faulty");
    auto& thrower = go.AddComponent<Thrower>();
    auto& counter = Make("Healthy").AddComponent<Counter>();
    RunFrames(2);
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(counter.updates, 2);
    // One error for each of the two frames: a component that throws is neither disabled nor
    // silenced, and the healthy one still gets its updates.
    ASSERT_EQ(log().errors().size(), 2u);
    EXPECT_EQ(log().errors()[0], "Exception in Update of Thrower on \"Faulty\": boom");
}

/// Takes itself out of the phase it is called in, one way or another, and then throws.
class Quitter : public Component {
public:
    enum class How { DisableSelf, DestroySelf, DestroyObject, DeactivateObject };
    How how = How::DisableSelf;
    // Names the one phase in which to quit; in the other two, QuitIn returns without doing
    // anything.
    const char* phase = "Update";

    void Update() override { QuitIn("Update"); }
    void LateUpdate() override { QuitIn("LateUpdate"); }
    void FixedUpdate() override { QuitIn("FixedUpdate"); }

private:
    void QuitIn(const char* now) {
        // Going through string_view compares the text; two plain char pointers would be compared
        // by address.
        if (std::string_view(now) != phase) {
            return;
        }
        switch (how) {
        case How::DisableSelf:
            SetEnabled(false);
            break;
        case How::DestroySelf:
            gameObject().engine().Destroy(*this);
            break;
        case How::DestroyObject:
            gameObject().engine().Destroy(gameObject());
            break;
        case How::DeactivateObject:
            gameObject().SetActive(false);
            break;
        }
        // Thrown only after the component has left, so whoever logs the error has to name a type
        // and object that may already be disabled or marked as destroyed.
        throw std::runtime_error("gone");
    }
};

TEST_F(Lifecycle, AnErrorAfterLeavingThePhaseStillNamesTheTypeAndObject) {
    for (const char* phase : {"Update", "LateUpdate", "FixedUpdate"}) {
        for (Quitter::How how : {Quitter::How::DisableSelf, Quitter::How::DestroySelf, Quitter::How::DestroyObject,
                                 Quitter::How::DeactivateObject}) {
            SCOPED_TRACE(std::string(phase) + " " + std::to_string(static_cast<int>(how)));
            // Starts each of the twelve combinations afresh, since the check below expects exactly
            // one error.
            RestartEngine();
            Quitter& quitter = Make("Leaver").AddComponent<Quitter>();
            quitter.how = how;
            quitter.phase = phase;
            RunFrames(3); // at least one physics step
            // A single error over three frames also shows that the component isn't called again
            // once it has left the phase.
            EXPECT_EQ(log().errors(), std::vector<std::string>{"Exception in " + std::string(phase) +
                                                               " of Quitter on \"Leaver\": gone"});
        }
    }
}

TEST_F(Lifecycle, PhysicsStepsFollowScaledTime) {
    int steps = 0;
    struct StepCounter : Component {
        // The count lives in the test, so it can be read without keeping hold of the component.
        int* steps;
        explicit StepCounter(int* s) : steps(s) {}
        void FixedUpdate() override { ++*steps; }
    };
    Make("Steps").AddComponent<StepCounter>(&steps);
    RunSeconds(1.0f);
    // One second at 0.02 s a step makes 50 steps.
    EXPECT_EQ(steps, 50);
    engine().time().SetTimeScale(0.0f);
    // With a scale of 0 no game time builds up, so 60 more frames add no step, while unscaled time
    // keeps running.
    RunFrames(60);
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(engine().time().deltaTime(), 0.0f);
    EXPECT_GT(engine().time().unscaledDeltaTime(), 0.0f);
}

TEST_F(Lifecycle, FrameTimeIsCappedAndNegativeScalesStop) {
    // Calls Tick directly to get a single two-second frame. Game time is cut to the maximum, so
    // one long frame can't set off a flood of physics steps; unscaled time reports the full 2 s.
    engine().Tick(2.0f);
    EXPECT_FLOAT_EQ(engine().time().deltaTime(), Clock::kDefaultMaximumDeltaTime);
    EXPECT_FLOAT_EQ(engine().time().unscaledDeltaTime(), 2.0f);
    engine().time().SetTimeScale(-1.0f);
    // A negative scale is stored as 0, so game time can stop but not run backwards.
    EXPECT_EQ(engine().time().timeScale(), 0.0f);
}

} // namespace
} // namespace kindling::test
