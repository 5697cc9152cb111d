/*
 * Turns a creature's goals into a runnable chain of actions. Goals are tried by falling priority;
 * for each, the search collects actions backwards from the goal state, and the reversed result is
 * the plan. The scratch lists are members reused between calls, so one planner can work on only
 * one plan at a time.
 */
#include "creatures/planner.h"

#include "creatures/action.h"
#include "creatures/goal.h"

#include <algorithm>

namespace kindling {

bool Planner::Plan(const std::vector<Goal*>& availableGoals, const std::vector<Action*>& availableActions,
                   AIBrain& brain, std::deque<Action*>& plan, Goal*& selected) {
    std::vector<Goal*>& goals = m_Goals;
    goals.assign(availableGoals.begin(), availableGoals.end());
    // The sort is stable, so goals of equal priority keep the caller's order.
    std::stable_sort(goals.begin(), goals.end(), [](Goal* a, Goal* b) { return a->m_Priority > b->m_Priority; });
    selected = nullptr;
    plan.clear();
    std::vector<Action*>& related = m_Related;
    for (Goal* goal : goals) {
        plan.clear();
        related.clear();
        // Each goal starts with the full set again, since the search removes the actions it uses.
        m_Candidates.assign(availableActions.begin(), availableActions.end());
        FindActionThatMatchesState(goal->m_GoalState, m_Candidates, related);
        if (related.empty()) {
            continue;
        }
        // For KillPlayer the search finds Attack, then Chase; reversed, Chase runs first and is
        // the one asked below.
        for (auto it = related.rbegin(); it != related.rend(); ++it) {
            plan.push_back(*it);
        }
        if (plan.front()->CanActivate(brain)) {
            selected = goal;
            return true;
        }
    }
    return false;
}

void Planner::FindActionThatMatchesState(const StateData& goalState, std::vector<Action*>& actions,
                                         std::vector<Action*>& related) {
    // The walk goes over a snapshot: the recursion below takes actions out of `actions`.
    if (m_Depth == m_Snapshots.size()) {
        m_Snapshots.emplace_back();
    }
    std::vector<Action*>& snapshot = m_Snapshots[m_Depth];
    snapshot.assign(actions.begin(), actions.end());
    ++m_Depth;
    for (Action* action : snapshot) {
        // A deeper level may already have claimed this action.
        if (std::find(actions.begin(), actions.end(), action) == actions.end()) {
            continue;
        }
        bool matched = false;
        for (const StateData::Entry& wanted : goalState.Entries()) {
            for (const StateData::Entry& effect : action->m_Effects.Entries()) {
                if (wanted == effect) {
                    matched = true;
                    break;
                }
            }
            if (matched) {
                break;
            }
        }
        if (matched) {
            related.push_back(action);
            // Removing the action before the recursion stops two actions that need each other from
            // calling one another up for ever.
            actions.erase(std::find(actions.begin(), actions.end(), action));
            FindActionThatMatchesState(action->m_Preconditions, actions, related);
        }
    }
    --m_Depth;
}

} // namespace kindling
