/*
 * Drives a creature against structures: a goal asks for the obstacle to be destroyed, and two
 * actions get there by running to it and then swinging at it. The chase's effect is the attack's
 * precondition, which lets the planner put them in that order. The chosen object passes between
 * them through the detection's LastChasedTarget, so the chase has to pick before the attack
 * activates. The turning helper also serves the actions against the player.
 */
#include "creatures/obstacle_goals.h"

#include "creatures/ai_brain.h"
#include "creatures/ai_settings.h"
#include "creatures/help_strings.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/math/quaternion.h"

namespace kindling {

void TurnTowards(AIBrain& brain, Vector3 target) {
    Transform& body = brain.transform();
    Vector3 direction = target - body.position();
    // Dropping the height difference keeps the body upright when the target stands higher or
    // lower.
    direction.y = 0.0f;
    // A target straight above or below leaves no direction to look in.
    if (direction.magnitude() < 1e-4f) {
        return;
    }
    // The turn covers a share of the remaining angle: a frame of 0.02 s gives 0.02 * 5 = 0.1, so
    // 90 degrees shrink to 81. Unscaled time keeps the turn independent of the time scale.
    body.SetRotation(
        Quaternion::Slerp(body.rotation(), Quaternion::LookRotation(direction), Time::unscaledDeltaTime() * 5.0f));
}

void DestroyObstacle::OnStart() {
    m_Priority = 5.0f;
    m_GoalState.Clear();
    m_GoalState.Add(HelpStrings::AI::IS_OBSTACLE_DESTROYED, true);
}

void DestroyObstacle::RecalculatePriority(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    // The detected target decides here, not the obstacle; without settings the result is x.
    m_Priority = settings && settings->Detection().HasTarget() ? m_PriorityRange.y : m_PriorityRange.x;
}

void ChaseObstacle::OnStart(AIBrain&) {
    m_IsInterruptable = false;
    m_RepeatType = ActionRepeatType::Single;
    m_Priority = 1;
    m_Preconditions.Clear();
    m_Preconditions.Add(HelpStrings::AI::IS_OBSTACLE_IN_SIGHT, true);
    m_Effects.Clear();
    m_Effects.Add(HelpStrings::AI::CAN_ATTACK_OBSTACLE, true);
    ResetValues();
}

bool ChaseObstacle::CanActivate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    if (!settings || !settings->Detection().HasObstacle()) {
        return false;
    }
    Transform* nearest = settings->Detection().GetNearestObstacle();
    if (!nearest) {
        return false;
    }
    m_Target = nearest;
    // AttackObstacle::Activate takes its target from here.
    settings->Detection().LastChasedTarget = &nearest->gameObject();
    return true;
}

void ChaseObstacle::Activate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    Transform* target = m_Target.get();
    if (!settings || !target) {
        return;
    }
    settings->Movement().MoveTo(target->position(), true, 0.25f);
    // Only a chase from further than 3.5 away opens with a scream: at 5 it screams, at 3 it stays
    // silent.
    if (Vector3::Distance(brain.transform().position(), target->position()) > 3.5f) {
        m_InitialScreamAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, settings->m_AudioSource.get(), 1.0f);
    }
}

void ChaseObstacle::OnUpdate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    Transform* target = m_Target.get();
    if (!settings || !target) {
        return;
    }
    EntityMovement& movement = settings->Movement();
    movement.MoveTo(target->position(), true, 0.25f);
    NavMeshAgent* agent = movement.Agent();
    if (!agent) {
        return;
    }
    // A squared speed below 0.01 means slower than 0.1. The agent's own rotation is then switched
    // off so that it does not compete with TurnTowards.
    if (agent->velocity().sqrMagnitude() < 0.01f) {
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, false);
        agent->SetUpdateRotation(false);
        TurnTowards(brain, target->position());
    } else {
        agent->SetUpdateRotation(true);
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_WALK, false);
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, true);
        if (Time::time() > m_NextScreamTime) {
            m_ScreamingAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, settings->m_AudioSource.get(), 1.0f);
            // With the default interval, a scream at 10 s puts the next one between 10.7 and 11.2
            // s.
            m_NextScreamTime = Time::time() + Random::Range(m_ScreamInterval.x, m_ScreamInterval.y);
        }
    }
}

bool ChaseObstacle::StillValid(AIBrain& brain) {
    if (!m_Target) {
        return false;
    }
    AISettings* settings = brain.Settings();
    // Any detected obstacle keeps the chase alive, even if it is not the one being chased.
    if (settings && settings->Detection().HasObstacle()) {
        return true;
    }
    OnDeactivation(brain);
    return false;
}

// Gives rotation back to the agent, since OnUpdate may have left it switched off while the
// creature stood.
void ChaseObstacle::OnDeactivation(AIBrain& brain) {
    if (AISettings* settings = brain.Settings()) {
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, false);
        if (NavMeshAgent* agent = settings->Movement().Agent()) {
            agent->SetUpdateRotation(true);
        }
    }
}

bool ChaseObstacle::IsDone(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    return !m_Target || (settings && settings->Movement().ReachedDestination(true));
}

void AttackObstacle::OnStart(AIBrain&) {
    m_RepeatType = ActionRepeatType::Single;
    m_IsInterruptable = false;
    m_Priority = 10;
    m_Preconditions.Clear();
    m_Preconditions.Add(HelpStrings::AI::CAN_ATTACK_OBSTACLE, true);
    m_Effects.Clear();
    m_Effects.Add(HelpStrings::AI::IS_OBSTACLE_DESTROYED, true);
}

bool AttackObstacle::CanActivate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    return settings && settings->Detection().HasObstacle();
}

void AttackObstacle::Activate(AIBrain& brain) {
    if (AISettings* settings = brain.Settings()) {
        m_Target = settings->Detection().LastChasedTarget;
    }
}

void AttackObstacle::OnUpdate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    GameObject* target = m_Target.get();
    if (!settings || !target) {
        return;
    }
    if (Time::time() > m_NextTimeCanAttack) {
        settings->Animation().SetTrigger(HelpStrings::AI::ANIMATOR_PARAM_ATTACK);
        m_NextTimeCanAttack = Time::time() + m_AttackInterval;
    }
    TurnTowards(brain, target->transform().position());
}

bool AttackObstacle::StillValid(AIBrain& brain) {
    GameObject* target = m_Target.get();
    if (!target) {
        return false;
    }
    // A swing is not cut short by distance: with the default 0.8, one at 10 s keeps the action
    // valid until 10.8 s while the target exists, and only then must the target be nearer than
    // m_MinAttackDistance.
    if (Time::time() <= m_NextTimeCanAttack) {
        return true;
    }
    AISettings* settings = brain.Settings();
    return settings && settings->Detection().HasObstacle() &&
           Vector3::Distance(brain.transform().position(), target->transform().position()) < m_MinAttackDistance;
}

bool AttackObstacle::IsDone(AIBrain&) {
    return !m_Target;
}

} // namespace kindling
