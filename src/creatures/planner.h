#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace kindling {

class Action;
class AIBrain;
class Goal;
class StateData;

/// Chains actions backwards from a goal's target state through effects and preconditions. The world state is not
/// consulted: whether the chain's first action can start is the only test of feasibility.
class Planner {
public:
    /// Tries the goals from the most important down; the first whose chain can start gives `plan` (in running
    /// order) and `selected`. Failing, `plan` is the chain built last and `selected` none.
    bool Plan(const std::vector<Goal*>& availableGoals, const std::vector<Action*>& availableActions, AIBrain& brain,
              std::deque<Action*>& plan, Goal*& selected);
    /// Appends to `related` every action whose effects meet `goalState`, then those meeting their preconditions, each
    /// action once (it leaves `actions`).
    void FindActionThatMatchesState(const StateData& goalState, std::vector<Action*>& actions,
                                    std::vector<Action*>& related);

private:
    // Reused between plans: a creature without a plan tries again every frame.
    std::vector<Goal*> m_Goals;
    std::vector<Action*> m_Candidates;
    std::vector<Action*> m_Related;
    /// One snapshot per depth of the search; a deque, so that a deeper level never moves a shallower one.
    std::deque<std::vector<Action*>> m_Snapshots;
    std::size_t m_Depth = 0;
};

} // namespace kindling
