/*
 * Makes a creature hunt the player: KillPlayer sets the wanted state, Chase runs up to a detected
 * target, and Attack swings at it. The planner links them through their effects and preconditions,
 * Chase before Attack. Chase picks its target in CanActivate, and its Activate and OnUpdate work
 * with that pick, so CanActivate has to succeed first. Attack then takes the same object from
 * LastChasedTarget.
 */
#include "creatures/player_goals.h"

#include "creatures/ai_brain.h"
#include "creatures/ai_settings.h"
#include "creatures/help_strings.h"
#include "creatures/obstacle_goals.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

namespace kindling {

void KillPlayer::OnStart() {
    m_Priority = 10.0f;
    m_GoalState.Clear();
    m_GoalState.Add(HelpStrings::AI::IS_PLAYER_DEAD, true);
}

// Overwrites the 10 from OnStart: y of the range with a target detected, x without one or without
// settings.
void KillPlayer::RecalculatePriority(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    m_Priority = settings && settings->Detection().HasTarget() ? m_PriorityRange.y : m_PriorityRange.x;
}

void Chase::OnStart(AIBrain&) {
    m_Priority = 1;
    m_IsInterruptable = false;
    m_RepeatType = ActionRepeatType::Single;
    m_Preconditions.Clear();
    m_Preconditions.Add(HelpStrings::AI::IS_PLAYER_IN_SIGHT, true);
    m_Effects.Clear();
    m_Effects.Add(HelpStrings::AI::CAN_ATTACK_PLAYER, true);
    ResetValues();
}

bool Chase::CanActivate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    if (!settings || !settings->Detection().HasTarget()) {
        return false;
    }
    // The pick is random, so each call may change the target, also when the planner is only
    // testing the chain.
    Transform* target = settings->Detection().GetRandomTarget();
    if (!target) {
        return false;
    }
    m_Target = target;
    settings->Detection().LastChasedTarget = &target->gameObject();
    return true;
}

void Chase::Activate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    Transform* target = m_Target.get();
    if (!settings || !target) {
        return;
    }
    // The stopping distance of 2 ends the run short of the player, whereas ChaseObstacle goes up
    // to 0.25.
    settings->Movement().MoveTo(target->position(), true, 2.0f);
    if (Vector3::Distance(brain.transform().position(), target->position()) > 3.5f) {
        m_InitialScreamAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, settings->m_AudioSource.get(), 1.0f);
    }
}

void Chase::OnUpdate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    Transform* target = m_Target.get();
    if (!settings || !target) {
        return;
    }
    // The player moves, so the destination is renewed on each update.
    settings->Movement().MoveTo(target->position(), true, 2.0f);
    NavMeshAgent* agent = settings->Movement().Agent();
    if (!agent) {
        return;
    }
    // Below a speed of 0.1 (0.1 * 0.1 = 0.01) the agent counts as standing and the body is turned
    // by hand, with the agent's own rotation off so that the two do not compete.
    if (agent->velocity().sqrMagnitude() < 0.01f) {
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, false);
        agent->SetUpdateRotation(false);
        TurnTowards(brain, target->position());
    } else {
        agent->SetUpdateRotation(true);
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_WALK, false);
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, true);
        // The time starts at 0, so the first running update can already scream.
        if (Time::time() > m_NextScreamTime) {
            m_ScreamingAudio.Play(ItemSelectionMethod::RandomlyButExcludeLast, settings->m_AudioSource.get(), 1.0f);
            m_NextScreamTime = Time::time() + Random::Range(m_ScreamInterval.x, m_ScreamInterval.y);
        }
    }
}

bool Chase::StillValid(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    if (settings && settings->Detection().HasTarget() && m_Target) {
        return true;
    }
    // Clears the run flag and hands rotation back before the chase is reported as lost.
    OnDeactivation(brain);
    return false;
}

void Chase::OnDeactivation(AIBrain& brain) {
    if (AISettings* settings = brain.Settings()) {
        settings->Animation().ToggleBool(HelpStrings::AI::ANIMATOR_PARAM_RUN, false);
        if (NavMeshAgent* agent = settings->Movement().Agent()) {
            agent->SetUpdateRotation(true);
        }
    }
}

bool Chase::IsDone(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    // Passing true also clears the gait and sets the movement state to idle on arrival.
    return settings && settings->Movement().ReachedDestination(true);
}

void Attack::OnStart(AIBrain&) {
    m_Priority = 10;
    m_IsInterruptable = false;
    m_RepeatType = ActionRepeatType::Single;
    m_Preconditions.Clear();
    m_Preconditions.Add(HelpStrings::AI::CAN_ATTACK_PLAYER, true);
    m_Effects.Clear();
    m_Effects.Add(HelpStrings::AI::IS_PLAYER_DEAD, true);
}

bool Attack::CanActivate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    return settings && settings->Detection().HasTarget();
}

void Attack::Activate(AIBrain& brain) {
    if (AISettings* settings = brain.Settings()) {
        m_Target = settings->Detection().LastChasedTarget;
    }
}

void Attack::OnUpdate(AIBrain& brain) {
    AISettings* settings = brain.Settings();
    GameObject* target = m_Target.get();
    if (!settings || !target) {
        return;
    }
    if (Time::time() > m_NextTimeCanAttack) {
        // Firing the animator trigger is all a swing does here; this method deals no damage
        // itself.
        settings->Animation().SetTrigger(HelpStrings::AI::ANIMATOR_PARAM_ATTACK);
        m_NextTimeCanAttack = Time::time() + m_AttackInterval;
    }
    TurnTowards(brain, target->transform().position());
}

bool Attack::StillValid(AIBrain& brain) {
    // The cooldown is checked before the target: after a swing at 10 s with the default 0.8, the
    // action stays valid until 10.8 s even if the player has run off or is gone. OnUpdate skips a
    // missing target.
    if (Time::time() <= m_NextTimeCanAttack) {
        return true;
    }
    GameObject* target = m_Target.get();
    AISettings* settings = brain.Settings();
    return target && settings &&
           Vector3::Distance(brain.transform().position(), target->transform().position()) < m_MinAttackDistance &&
           settings->Detection().HasTarget();
}

} // namespace kindling
