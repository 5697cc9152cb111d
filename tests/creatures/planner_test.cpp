/*
 * Checks how a brain turns goals and actions into a queue and how it changes that queue over time.
 * Probes and wishes are handed to the brain as prototypes; the tests then flip flags on the
 * brain's own probes, step time, and compare the queue and a shared journal with what they expect.
 * The journal shows the order of activations and deactivations, which the queue alone cannot. One
 * test calls the planner directly with the real obstacle actions.
 */
#include "creatures/ai_brain.h"
#include "creatures/ai_settings.h"
#include "creatures/help_strings.h"
#include "creatures/obstacle_goals.h"
#include "events/ai_event_handler.h"
#include "support/engine_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling::test {
namespace {

/// What every probe did, shared by the original and its copies.
struct Journal {
    std::vector<std::string> lines;
};

/// An action whose answers the test sets, writing what is asked of it into a journal.
class Probe : public ActionOf<Probe> {
public:
    std::string name;
    // Held by shared pointer, so a copied probe writes to the same journal as the probe it came
    // from.
    std::shared_ptr<Journal> journal;
    bool canActivate = true;
    bool valid = true;
    bool done = false;
    int updates = 0;

    Probe(std::string n, std::shared_ptr<Journal> j, StateData pre, StateData effects, int priority = 0)
        : name(std::move(n)), journal(std::move(j)) {
        m_Preconditions = std::move(pre);
        m_Effects = std::move(effects);
        m_Priority = priority;
    }
    // All probes share one type name, so the tests tell them apart by the name field.
    std::string TypeName() const override { return "Probe"; }
    bool CanActivate(AIBrain&) override { return canActivate; }
    bool StillValid(AIBrain&) override { return valid; }
    bool IsDone(AIBrain&) override { return done; }
    void Activate(AIBrain&) override { journal->lines.push_back("activate " + name); }
    void OnUpdate(AIBrain&) override { ++updates; }
    void OnDeactivation(AIBrain&) override { journal->lines.push_back("deactivate " + name); }
};

// A goal that is nothing but a wanted state and a priority, so a test can ask for any fact, even
// one no action provides.
class Wish : public GoalOf<Wish> {
public:
    std::string TypeName() const override { return "Wish"; }
    explicit Wish(StateData state, float priority) {
        m_GoalState = std::move(state);
        m_Priority = priority;
    }
};

class Planning : public EngineTest {
protected:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    GameObject& creature = Make("Zombie");
    AIEventHandler& hub = creature.AddComponent<AIEventHandler>();
    AIBrain& brain = creature.AddComponent<AIBrain>();

    Planning() {
        // Both intervals are 1 s, which is why the tests step 1.05 s to get just past one check.
        brain.m_MinPlanInterval = 1.0f;
        brain.m_MinGoalPriorityCheckInterval = 1.0f;
    }
    // Looks in the brain's own list, so flags set on the result affect the probe that is planned
    // and run. Gives null when no probe has that name.
    Probe* Action(const std::string& name) {
        for (const auto& action : brain.AvailableActions()) {
            if (auto* probe = dynamic_cast<Probe*>(action.get()); probe && probe->name == name) {
                return probe;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Queue() const {
        std::vector<std::string> names;
        // The type needs its namespace here because the Action method above hides the plain name.
        for (const kindling::Action* action : brain.ActionQueue()) {
            // The cast is unchecked, so this may only be used while the brain's queue holds
            // nothing but probes.
            names.push_back(static_cast<const Probe*>(action)->name);
        }
        return names;
    }
};

TEST_F(Planning, TheObstacleGoalChainsChaseThenAttack) {
    std::vector<std::unique_ptr<kindling::Action>> owned;
    // Attack is listed before chase, so the order of the finished plan can only come from linking
    // effects to preconditions.
    owned.push_back(std::make_unique<AttackObstacle>());
    owned.push_back(std::make_unique<ChaseObstacle>());
    DestroyObstacle goal;
    // No brain owns this goal or these actions, so the test must start them itself before
    // planning.
    goal.OnStart();
    std::vector<kindling::Action*> actions;
    for (auto& action : owned) {
        action->OnStart(brain);
        actions.push_back(action.get());
    }
    // The chase cannot start without a structure in sight: the planner still hands back the chain it built.
    Planner planner;
    std::deque<kindling::Action*> plan;
    // Starts out set, so that finding null afterwards proves the failed plan cleared it.
    Goal* selected = &goal;
    std::vector<Goal*> goals{&goal};
    EXPECT_FALSE(planner.Plan(goals, actions, brain, plan, selected));
    EXPECT_EQ(selected, nullptr);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0]->TypeName(), "ChaseObstacle");
    EXPECT_EQ(plan[1]->TypeName(), "AttackObstacle");
}

TEST_F(Planning, ChoosesTheMostImportantFeasibleGoalAndFallsBackOtherwise) {
    // The chain is built backwards: the goal wants "Is Hungry" false, eat provides that but needs
    // "Next To Food", and walk provides that with no needs of its own. The goal with priority 50
    // is tried first, but no effect matches it.
    brain.AddPrototype(
        std::make_unique<Probe>("eat", journal, StateData{{"Next To Food", true}}, StateData{{"Is Hungry", false}}));
    brain.AddPrototype(std::make_unique<Probe>("walk", journal, StateData{}, StateData{{"Next To Food", true}}));
    brain.AddPrototype(std::make_unique<Wish>(StateData{{"Is Player Dead", true}}, 50));
    brain.AddPrototype(std::make_unique<Wish>(StateData{{"Is Hungry", false}}, 10));
    brain.SetFallbackPrototype(std::make_unique<Probe>("wander", journal, StateData{}, StateData{}));
    RunFrames(2);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"walk", "eat"})) << "no action kills the player: that goal is skipped";
    // Only the head of the queue is activated; eat waits until walk is done.
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"activate walk"}));

    // The chain's head cannot start any more: the next plan fails and the fallback runs, retried once a second.
    Action("walk")->canActivate = false;
    // Both flags are needed. Being invalid ends the running walk, and being unable to activate
    // keeps the next plan from starting with it again.
    Action("walk")->valid = false;
    journal->lines.clear();
    RunFrames(3);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"wander"}));
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"deactivate walk", "activate wander"}));
    journal->lines.clear();
    // Just over one plan interval, so the failed planning is repeated exactly once and the
    // fallback is stopped and started again.
    RunSeconds(1.05f);
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"deactivate wander", "activate wander"}));

    Action("walk")->canActivate = true;
    Action("walk")->valid = true;
    journal->lines.clear();
    // Walk can start again, but the brain notices only at its next planning attempt, up to a
    // second later.
    RunSeconds(1.05f);
    EXPECT_EQ(journal->lines, (std::vector<std::string>{"deactivate wander", "activate walk"}));
    // Finishing walk takes it off the queue and leaves eat at the head, without a new plan.
    Action("walk")->done = true;
    RunFrames(2);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"eat"}));
    EXPECT_TRUE(*brain.WorldState().Find("Next To Food")) << "a completed action writes its effects";
}

TEST_F(Planning, AnInterruptableActionGivesWayOnlyToAStrictlyHigherOne) {
    auto first = std::make_unique<Probe>("stroll", journal, StateData{}, StateData{{"Next To Food", true}}, 5);
    // Set on the prototype before it is handed over, because the brain may only honour the flag on
    // the running action.
    first->m_IsInterruptable = true;
    brain.AddPrototype(std::make_unique<Probe>("bite", journal, StateData{{"Next To Food", true}},
                                               StateData{{"Is Hungry", false}}, 5));
    brain.AddPrototype(std::move(first));
    brain.AddPrototype(std::make_unique<Wish>(StateData{{"Is Hungry", false}}, 1));
    RunFrames(2);
    ASSERT_EQ(Queue(), (std::vector<std::string>{"stroll", "bite"}));
    // Longer than the 1 s check interval, so the priorities, 5 against 5, have had time to be
    // compared.
    RunSeconds(1.5f);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"stroll", "bite"})) << "equal priority: no interruption";
    // One above the running action's 5 is enough, and the switch happens within a single frame.
    Action("bite")->m_Priority = 6;
    RunFrames(1);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"bite"}));
    EXPECT_EQ(journal->lines.back(), "activate bite");
    // The second last line: the old action is deactivated before the new one is activated.
    EXPECT_EQ(journal->lines[journal->lines.size() - 2], "deactivate stroll") << "the interrupted action cleans up";
}

// Gives two brains equal prototypes, then changes one of them to see whether the other is
// affected. The second half follows one key through the calls that add and override state.
TEST_F(Planning, CopiesAreDeepAndStateOverridesRatherThanFails) {
    brain.AddPrototype(std::make_unique<Probe>("a", journal, StateData{}, StateData{{"Is Hungry", false}}));
    brain.AddPrototype(std::make_unique<Wish>(StateData{{"Is Hungry", false}}, 1));
    GameObject& other = Make("Wolf");
    other.AddComponent<AIEventHandler>();
    AIBrain& second = other.AddComponent<AIBrain>();
    second.AddPrototype(std::make_unique<Probe>("a", journal, StateData{}, StateData{{"Is Hungry", false}}));
    second.AddPrototype(std::make_unique<Wish>(StateData{{"Is Hungry", false}}, 1));
    RunFrames(3);
    auto* mine = static_cast<Probe*>(brain.AvailableActions()[0].get());
    auto* theirs = static_cast<Probe*>(second.AvailableActions()[0].get());
    ASSERT_NE(mine, theirs);
    // Gives this brain's action a second effect; the other brain's must still have one.
    mine->m_Effects.Add("Obstacle destroyed", true);
    EXPECT_EQ(theirs->m_Effects.size(), 1u);

    StateData state;
    EXPECT_TRUE(state.Add("Is Hungry", false));
    EXPECT_FALSE(state.Add("Is Hungry", true)) << "Add never replaces";
    // "Is Hungry" starts false, the refused Add leaves it false, this call makes it true, and the
    // next sets it back to false while also adding "Next To Food".
    StateData::OverrideValue("Is Hungry", true, state);
    StateData::OverrideValues(StateData{{"Is Hungry", false}, {"Next To Food", true}}, state);
    EXPECT_EQ(state, (StateData{{"Is Hungry", false}, {"Next To Food", true}}));
}

// The fixture's zombie has neither actions nor goals and reports only the missing actions; the
// deer has an action but no goal.
TEST_F(Planning, ABrainWithoutActionsOrGoalsSaysSoOnceAndStops) {
    GameObject& deer = Make("Deer");
    deer.AddComponent<AIEventHandler>();
    AIBrain& idle = deer.AddComponent<AIBrain>();
    idle.AddPrototype(std::make_unique<Probe>("a", journal, StateData{}, StateData{}));
    // Ten frames give a repeated message the chance to show up: the whole error list is compared,
    // so a second copy would fail the test.
    RunFrames(10);
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{"No actions set for Zombie entity", "No goals set for Deer entity"}));
    EXPECT_FALSE(brain.enabled());
    EXPECT_FALSE(idle.enabled());
}

} // namespace
} // namespace kindling::test
