/*
 * Steers a creature's navigation agent and keeps its speed, gait flags and movement state in step.
 * MoveTo limits how often a path may be requested and starts C_PathSearch on the brain, which
 * tries one point near the target per frame until a complete path is found or the search radius
 * grows too large. The two share gotPathingPrivilege: while it is false, a running search may not
 * be replaced. ReachedDestination and Stop bring the state back to Idle, and Initialize must come
 * first because MoveTo ignores calls without an agent and a brain.
 */
#include "creatures/entity_movement.h"

#include "creatures/ai_brain.h"
#include "creatures/entity_animation.h"
#include "creatures/help_strings.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/navigation/navigation_system.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(AIMovementState) {
    static constexpr EnumName kNames[] = {{"Idle", 0}, {"Walking", 1}, {"Running", 2}};
    return kNames;
}

void EntityMovement::Initialize(AIBrain& brain, EntityAnimation& animation) {
    m_Brain = &brain;
    m_Agent = brain.GetComponent<NavMeshAgent>();
    m_Animation = &animation;
}

void EntityMovement::Update(Transform& transform) {
    NavMeshAgent* agent = m_Agent.get();
    if (!agent) {
        return;
    }
    const Vector3 offset = agent->nextPosition() - transform.position();
    // Once the agent strays from the body by more than its radius, it is drawn back a tenth of the
    // way per call. If the body stands still, a gap of 1.0 becomes 0.9, then 0.81, so there is no
    // visible snap.
    if (offset.magnitude() > agent->radius()) {
        agent->SetNextPosition(transform.position() + 0.9f * offset);
    }
}

void EntityMovement::MoveTo(Vector3 targetPosition, bool fastMove, float agentStoppingDistance) {
    const float now = Time::time();
    NavMeshAgent* agent = m_Agent.get();
    AIBrain* brain = m_Brain.get();
    if (!(now > m_AllowedPathingTime) || !agent || !brain) {
        return;
    }
    // From here on a call leaves its mark even if the running search below turns it away: the
    // stopping distance is replaced and the next request has to wait the full interval.
    agent->SetStoppingDistance(agentStoppingDistance);
    m_AllowedPathingTime = now + m_MinTimeToRequestPathing;
    if (m_CurrentPathingProcess.running() && !gotPathingPrivilege) {
        return;
    }
    if (m_CurrentPathingProcess) {
        brain->StopCoroutine(m_CurrentPathingProcess);
    }
    // Cleared before the start because the routine sets it at each of its exits; clearing it
    // afterwards could wipe out the result of a routine that ended in its first step.
    gotPathingPrivilege = false;
    m_CurrentPathingProcess = brain->StartCoroutine(C_PathSearch(targetPosition, fastMove));
}

Routine EntityMovement::C_PathSearch(Vector3 target, bool fastMove) {
    NavMeshAgent* agent = m_Agent.get();
    if (agent && !agent->isOnNavMesh()) {
        NavMeshHit nearest;
        // An agent off the mesh cannot follow a path, so it is first moved to the nearest mesh
        // point within 20 units, if there is one.
        if (NavMesh::SamplePosition(agent->transform().position(), nearest, 20.0f, NavMesh::AllAreas)) {
            agent->Warp(nearest.position);
        }
    }
    float radius = 0.1f;
    Vector3 centre = target;
    while (true) {
        agent = m_Agent.get();
        if (!agent) {
            gotPathingPrivilege = true;
            co_return;
        }
        // The path tested is the one computed in this very step; a miss leaves no stale path behind.
        bool computed = false;
        Vector3 point;
        const Vector2 wander = Random::insideUnitCircle().normalized();
        // The shift adds to the previous centre, not to the target, so the tries wander: the first
        // moves 0.1 from the target, the next 0.2 from there, then 0.3.
        centre += Vector3(wander.x, 0.0f, wander.y) * radius;
        NavMeshHit hit;
        if (NavMesh::SamplePosition(centre, hit, radius, NavMesh::AllAreas)) {
            point = hit.position;
            computed = agent->CalculatePath(point, m_Path);
        }
        radius += 0.1f;
        co_await NextFrame{};
        // The agent may have been destroyed during the wait, so the old pointer must not be used.
        agent = m_Agent.get();
        if (!agent) {
            gotPathingPrivilege = true;
            co_return;
        }
        // Tested before the path is, with the radius already raised. At a limit of 0.55 the try
        // made with 0.5 is dropped, even if it found a path. Giving up leaves the agent's current
        // path and gait as they were.
        if (radius > m_MaxNavmeshDistCorrection) {
            ++m_AbandonedSearches;
            gotPathingPrivilege = true;
            co_return;
        }
        // A partial path does not count, so the search goes on with a wider radius.
        if (computed && m_Path.status() == NavMeshPathStatus::PathComplete) {
            agent->SetPath(m_Path);
            m_CurrentDestination = point;
            const bool hasRun = m_Animation && m_Animation->ParameterExists(HelpStrings::AI::ANIMATOR_PARAM_RUN);
            const bool hasWalk = m_Animation && m_Animation->ParameterExists(HelpStrings::AI::ANIMATOR_PARAM_WALK);
            // A fast move without a run parameter falls back to walking. With neither parameter
            // the agent still gets its path, but speed and state stay unchanged.
            if (fastMove && hasRun) {
                ChangeMovementState(m_RunSpeed, HelpStrings::AI::ANIMATOR_PARAM_RUN, true, AIMovementState::Running);
            } else if (hasWalk) {
                ChangeMovementState(m_WalkSpeed, HelpStrings::AI::ANIMATOR_PARAM_WALK, true, AIMovementState::Walking);
            }
            // Holds the search open a little longer, so MoveTo cannot replace the new path at
            // once.
            co_await WaitForSeconds{0.1f};
            gotPathingPrivilege = true;
            co_return;
        }
    }
}

void EntityMovement::ChangeMovementState(float speed, std::string_view animName, bool animValue,
                                         AIMovementState newState) {
    if (NavMeshAgent* agent = m_Agent.get()) {
        agent->SetSpeed(speed);
    }
    if (m_Animation) {
        // One gait at a time: setting one clears the other.
        if (animValue && animName == HelpStrings::AI::ANIMATOR_PARAM_RUN) {
            m_Animation->ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_WALK, false);
        } else if (animValue && animName == HelpStrings::AI::ANIMATOR_PARAM_WALK) {
            m_Animation->ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, false);
        }
        m_Animation->ToggleBool(animName, animValue);
    }
    m_MovementState = newState;
}

bool EntityMovement::ReachedDestination(bool isStop) {
    NavMeshAgent* agent = m_Agent.get();
    // The remaining distance means nothing while a path is still being computed. The negated
    // comparison also treats a distance that is not a number as not arrived.
    if (!agent || agent->pathPending() || !(agent->remainingDistance() <= agent->stoppingDistance())) {
        return false;
    }
    if (isStop) {
        if (m_Animation) {
            // Only the flag of the current gait is cleared, and the agent keeps its path; Stop
            // clears both flags and the path.
            m_Animation->ToggleBool(m_MovementState == AIMovementState::Running ? HelpStrings::AI::ANIMATOR_PARAM_RUN
                                                                                : HelpStrings::AI::ANIMATOR_PARAM_WALK,
                                    false);
        }
        m_MovementState = AIMovementState::Idle;
    }
    return true;
}

void EntityMovement::Stop() {
    if (AIBrain* brain = m_Brain.get(); brain && m_CurrentPathingProcess) {
        brain->StopCoroutine(m_CurrentPathingProcess);
    }
    // A stopped routine no longer reaches the exits that set this, so it is set here to let the
    // next MoveTo through.
    gotPathingPrivilege = true;
    if (NavMeshAgent* agent = m_Agent.get()) {
        agent->ResetPath();
    }
    if (m_Animation) {
        m_Animation->ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, false);
        m_Animation->ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_WALK, false);
    }
    m_MovementState = AIMovementState::Idle;
}

} // namespace kindling
