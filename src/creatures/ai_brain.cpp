/*
 * Plans and runs a creature's actions, one step a frame. Start builds the private copies and opens
 * the gate for Update, which replans when the queue is empty or the goal order has changed, then
 * drives the action at the front of the queue. The queue holds plain pointers to actions owned by
 * the run state, so those must outlive it. A failed plan puts the fallback in the queue, where it
 * runs under the same rules as a planned action.
 */
#include "creatures/ai_brain.h"

#include "creatures/ai_catalog.h"
#include "creatures/ai_settings.h"
#include "creatures/help_strings.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

#include <algorithm>

namespace kindling {

void AIBrain::AddPrototype(std::unique_ptr<Action> action) {
    m_Run.actionPrototypes.push_back(std::move(action));
}

void AIBrain::AddPrototype(std::unique_ptr<Goal> goal) {
    m_Run.goalPrototypes.push_back(std::move(goal));
}

void AIBrain::SetFallbackPrototype(std::unique_ptr<Action> fallback) {
    m_Run.fallbackPrototype = std::move(fallback);
}

AISettings* AIBrain::Settings() const {
    if (!m_Settings) {
        m_Settings = GetComponent<AISettings>();
    }
    return m_Settings.get();
}

// Names from the data are read only for a list that code has left empty. An unknown name is logged
// and skipped, so the brain still starts with whatever remains.
bool AIBrain::MakeCopies() {
    bool ok = true;
    const std::string where = "AIBrain on \"" + name() + "\": ";
    if (m_Run.actionPrototypes.empty()) {
        for (const std::string& type : m_AvailableActions) {
            if (auto action = MakeAction(type)) {
                m_Run.actionPrototypes.push_back(std::move(action));
            } else {
                Log::Error(where + "unknown action \"" + type + "\".");
                ok = false;
            }
        }
    }
    if (m_Run.goalPrototypes.empty()) {
        for (const GoalAsset& asset : m_AvailableGoals) {
            if (auto goal = MakeGoal(asset.m_Type)) {
                // The priorities in the data replace the ones the goal was constructed with.
                goal->m_Priority = asset.m_Priority;
                goal->m_PriorityRange = asset.m_PriorityRange;
                m_Run.goalPrototypes.push_back(std::move(goal));
            } else {
                Log::Error(where + "unknown goal \"" + asset.m_Type + "\".");
                ok = false;
            }
        }
    }
    if (!m_Run.fallbackPrototype && !m_Fallback.empty()) {
        m_Run.fallbackPrototype = MakeAction(m_Fallback);
        if (!m_Run.fallbackPrototype) {
            Log::Error(where + "unknown fallback action \"" + m_Fallback + "\".");
            ok = false;
        }
    }
    // Deep copies: no creature shares a run-time value with the prototypes or another creature.
    for (const auto& action : m_Run.actionPrototypes) {
        m_Run.actions.push_back(action->Clone());
    }
    for (const auto& goal : m_Run.goalPrototypes) {
        m_Run.goals.push_back(goal->Clone());
    }
    if (m_Run.fallbackPrototype) {
        m_Run.fallback = m_Run.fallbackPrototype->Clone();
    }
    return ok;
}

void AIBrain::Start() {
    MakeCopies();
    m_Run.worldState.Clear();
    // Each of these facts starts out false, whatever the creature's surroundings are at that
    // moment.
    for (const char* key :
         {HelpStrings::AI::IS_PLAYER_DEAD, HelpStrings::AI::CAN_ATTACK_PLAYER, HelpStrings::AI::IS_PLAYER_IN_SIGHT,
          HelpStrings::AI::NEXT_TO_FOOD, HelpStrings::AI::IS_HUNGRY, HelpStrings::AI::IS_OBSTACLE_DESTROYED,
          HelpStrings::AI::CAN_ATTACK_OBSTACLE, HelpStrings::AI::IS_OBSTACLE_IN_SIGHT}) {
        m_Run.worldState.Add(key, false);
    }
    if (m_Run.actions.empty()) {
        Log::Error("No actions set for " + name() + " entity");
        SetEnabled(false);
        return;
    }
    if (m_Run.goals.empty()) {
        Log::Error("No goals set for " + name() + " entity");
        SetEnabled(false);
        return;
    }
    for (const auto& action : m_Run.actions) {
        action->OnStart(*this);
        action->m_IsActive = false;
    }
    for (const auto& goal : m_Run.goals) {
        goal->OnStart();
    }
    if (m_Run.fallback) {
        m_Run.fallback->OnStart(*this);
        m_Run.fallback->m_IsActive = false;
    }
    // Reached only with at least one action and one goal; until then Update does nothing.
    m_Run.ready = true;
}

// The flag is cleared before the cleanup runs, so a nested call finds the action inactive and
// cannot run the cleanup twice. Inactive actions are left alone, which lets callers pass any
// action.
void AIBrain::Deactivate(Action& action) {
    if (action.m_IsActive) {
        action.m_IsActive = false;
        action.OnDeactivation(*this);
    }
}

void AIBrain::ClearQueue() {
    m_Run.queue.clear();
}

// Every active action gets its cleanup before the queue is dropped. After a re-enable, the empty
// queue makes Update plan afresh.
void AIBrain::OnDisable() {
    for (const auto& action : m_Run.actions) {
        Deactivate(*action);
    }
    if (m_Run.fallback) {
        Deactivate(*m_Run.fallback);
    }
    ClearQueue();
}

void AIBrain::Update() {
    if (!m_Run.ready) {
        return;
    }
    const bool replanForGoals = IsReplanNeededBecauseOfGoals();
    // Remembered from before Replan, so a plan made for an empty queue gets its first step on the
    // next frame, while a replan caused by the goals carries on in this one.
    const bool wasEmpty = m_Run.queue.empty();
    if (wasEmpty || replanForGoals) {
        Replan();
    }
    if (wasEmpty || m_Run.queue.empty()) {
        return;
    }
    const float now = Time::time();
    Action* current = m_Run.queue.front();
    // Skips an interruptable step when the one after it has a higher priority and can start. The
    // wait keeps steps from being skipped in quick succession: with an interval of 1, a plan made
    // at 10.0 allows a skip only after 11.0, and that skip starts the wait again.
    if (now - m_Run.lastPlanTime > m_MinPlanInterval && current->m_IsInterruptable && m_Run.queue.size() >= 2) {
        Action* next = m_Run.queue[1];
        if (next->m_Priority > current->m_Priority && next->CanActivate(*this)) {
            m_Run.lastPlanTime = now;
            Deactivate(*current);
            m_Run.queue.pop_front();
            current = m_Run.queue.front();
        }
    }
    if (current->m_IsActive) {
        if (current->StillValid(*this)) {
            current->OnUpdate(*this);
            if (current->IsDone(*this)) {
                current->OnCompletion(*this);
                // A finished action is marked inactive directly, not through Deactivate, because
                // OnDeactivation is meant for actions stopped before they are done.
                current->m_IsActive = false;
                // The callbacks receive the whole brain and may change the queue, so the front is
                // removed only if it is still this action.
                if (!m_Run.queue.empty() && m_Run.queue.front() == current) {
                    m_Run.queue.pop_front();
                }
            }
        } else {
            Deactivate(*current);
            // One broken step invalidates the rest of the chain, so the whole queue goes and the
            // next Update plans again.
            ClearQueue();
        }
    } else if (current->CanActivate(*this)) {
        current->Activate(*this);
        current->m_IsActive = true;
    } else {
        ClearQueue();
    }
}

bool AIBrain::IsReplanNeededBecauseOfGoals() {
    const float now = Time::time();
    // An empty queue needs no check, since Update replans for it anyway.
    if (m_Run.goals.empty() || m_Run.queue.empty() ||
        !(now - m_Run.lastGoalPriorityCheckTime > m_MinGoalPriorityCheckInterval)) {
        return false;
    }
    m_Run.lastGoalPriorityCheckTime = now;
    for (const auto& goal : m_Run.goals) {
        goal->RecalculatePriority(*this);
    }
    // Highest priority first. The stable sort keeps tied goals in their earlier order, so two
    // goals both at 5 do not swap places and force a needless replan.
    std::stable_sort(
        m_Run.goals.begin(), m_Run.goals.end(),
        [](const std::unique_ptr<Goal>& a, const std::unique_ptr<Goal>& b) { return a->m_Priority > b->m_Priority; });
    // Also true when the last plan failed or served a lower goal, so the top goal is tried again
    // at each check.
    if (m_Run.goals.front().get() != m_Run.currentGoal) {
        Deactivate(*m_Run.queue.front());
        return true;
    }
    return false;
}

void AIBrain::Replan() {
    for (const auto& action : m_Run.actions) {
        Deactivate(*action);
    }
    std::vector<Goal*> goals;
    goals.reserve(m_Run.goals.size());
    for (const auto& goal : m_Run.goals) {
        goals.push_back(goal.get());
    }
    std::vector<Action*> actions;
    actions.reserve(m_Run.actions.size());
    for (const auto& action : m_Run.actions) {
        actions.push_back(action.get());
    }
    Goal* selected = nullptr;
    const bool planned = m_Run.planner.Plan(goals, actions, *this, m_Run.queue, selected);
    m_Run.currentGoal = selected;
    // The fallback is stopped here only once a real plan exists to take its place.
    if (planned) {
        if (m_Run.fallback) {
            Deactivate(*m_Run.fallback);
        }
        m_Run.lastPlanTime = Time::time();
    } else {
        FallBack();
    }
}

void AIBrain::FallBack() {
    Action* fallback = m_Run.fallback.get();
    // A fallback already at the front keeps its place, so repeated failed plans do not restart it.
    if (!m_Run.queue.empty() && m_Run.queue.front() == fallback) {
        return;
    }
    ClearQueue();
    if (!fallback) {
        return;
    }
    m_Run.queue.push_back(fallback);
    // Activated at once, without asking CanActivate, so the creature has something to do in the
    // very frame its planning failed.
    fallback->Activate(*this);
    fallback->m_IsActive = true;
}

} // namespace kindling
