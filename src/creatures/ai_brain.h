#pragma once

#include "creatures/action.h"
#include "creatures/goal.h"
#include "creatures/planner.h"
#include "creatures/state_data.h"
#include "events/ai_behaviour.h"
#include "platform/math/vector2.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kindling {

class AISettings;

/// A goal as the data names it: its type and its priorities.
struct GoalAsset {
    std::string m_Type;
    float m_Priority = 0.0f;
    Vector2 m_PriorityRange;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Type", &GoalAsset::m_Type)
            .Field("m_Priority", &GoalAsset::m_Priority)
            .Field("m_PriorityRange", &GoalAsset::m_PriorityRange);
    }
};

/// A creature's planner: it picks the most important goal that a chain of its actions can reach, queues the chain
/// and runs it action by action, planning again when the plan ends or breaks or the goals' order changes, and runs
/// the fallback action while nothing can be planned.
///
/// The data name actions and the fallback by type, goals by type with their priorities; the brain works on its own
/// copies. Prototypes given in code (AddPrototype) take the place of the names.
/// Lifecycle: Start makes the copies and the world state and starts every action and goal; a brain without actions
/// or goals logs it once and switches itself off. Update steps the plan.
class AIBrain : public AIBehaviour {
public:
    AIBrain() = default;

    std::vector<std::string> m_AvailableActions;
    std::vector<GoalAsset> m_AvailableGoals;
    std::string m_Fallback;
    float m_MinPlanInterval = 1.0f;
    float m_MinGoalPriorityCheckInterval = 1.0f;

    /// Prototypes given in code, before Start; they replace the names of the data.
    void AddPrototype(std::unique_ptr<Action> action);
    void AddPrototype(std::unique_ptr<Goal> goal);
    void SetFallbackPrototype(std::unique_ptr<Action> fallback);

    const std::vector<std::unique_ptr<Action>>& AvailableActions() const { return m_Run.actions; }
    const std::vector<std::unique_ptr<Goal>>& AvailableGoals() const { return m_Run.goals; }
    Action* Fallback() const { return m_Run.fallback.get(); }
    const std::deque<Action*>& ActionQueue() const { return m_Run.queue; }
    Goal* CurrentGoal() const { return m_Run.currentGoal; }
    StateData& WorldState() { return m_Run.worldState; }
    AISettings* Settings() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void Replan();
    void FallBack();
    bool IsReplanNeededBecauseOfGoals();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_AvailableActions", &AIBrain::m_AvailableActions)
            .Field("m_AvailableGoals", &AIBrain::m_AvailableGoals)
            .Field("m_Fallback", &AIBrain::m_Fallback)
            .Field("m_MinPlanInterval", &AIBrain::m_MinPlanInterval)
            .Field("m_MinGoalPriorityCheckInterval", &AIBrain::m_MinGoalPriorityCheckInterval);
    }

private:
    /// Stops an active action with its cleanup.
    void Deactivate(Action& action);
    void ClearQueue();
    bool MakeCopies();

    /// Run-time state, never copied.
    struct Run {
        std::vector<std::unique_ptr<Action>> actionPrototypes;
        std::vector<std::unique_ptr<Goal>> goalPrototypes;
        std::unique_ptr<Action> fallbackPrototype;
        std::vector<std::unique_ptr<Action>> actions;
        std::vector<std::unique_ptr<Goal>> goals;
        std::unique_ptr<Action> fallback;
        std::deque<Action*> queue;
        Goal* currentGoal = nullptr;
        StateData worldState;
        Planner planner;
        float lastPlanTime = 0.0f;
        float lastGoalPriorityCheckTime = 0.0f;
        bool ready = false;
    } m_Run;
    mutable Ref<AISettings> m_Settings;
};

} // namespace kindling
