/*
 * Ties a creature's movement, detection and animation records to its brain and turns animation
 * events into strikes and sounds. Start must find the brain first, because the records are
 * initialised from it, and the animation record comes before the movement record that takes it. A
 * strike reads the target left by detection and goes through the target's hub.
 */
#include "creatures/ai_settings.h"

#include "creatures/ai_brain.h"
#include "frontend/analytic_manager.h"
#include "platform/engine/log.h"
#include "rules/balance_manager.h"

namespace kindling {

void AISettings::Start() {
    m_Brain = GetComponent<AIBrain>();
    AIBrain* brain = m_Brain.get();
    if (!brain) {
        Log::Error("AISettings on \"" + name() + "\": no AIBrain on the object, the creature cannot move or see.");
        SetEnabled(false);
        return;
    }
    m_Animation.Initialize(*brain);
    m_Movement.Initialize(*brain, m_Animation);
    // A missing agent is only logged: the component stays enabled, so detection and strikes carry
    // on.
    if (!m_Movement.Agent()) {
        Log::Error("AISettings on \"" + name() + "\": no NavMeshAgent on the object, the creature cannot walk.");
    }
    m_Detection.Initialize(transform());
}

void AISettings::OnEnable() {
    m_Movement.gotPathingPrivilege = true;
}

void AISettings::OnDisable() {
    m_Movement.Stop();
}

void AISettings::Update() {
    m_Movement.Update(transform());
    if (AIBrain* brain = m_Brain.get()) {
        m_Detection.Update(*brain);
    }
}

void AISettings::OnAnimationEvent(const std::string& name) {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (name == "OnAnimationDamage") {
        OnAnimationDamage();
    } else if (name == "PlayAttackSounds") {
        PlayAttackSounds();
    }
}

void AISettings::OnAnimationDamage() {
    EntityEventHandler* self = Entity();
    if (self && self->Health.Get() == 0.0f) {
        return;
    }
    GameObject* targetObject = m_Detection.LastChasedTarget.get();
    if (!targetObject) {
        return;
    }
    // The hub is looked up through the parents too, as the chased object may be a part below it.
    auto* target = targetObject->GetComponentInParent<EntityEventHandler>(true);
    if (!target) {
        return;
    }
    const Vector3 position = transform().position();
    const Vector3 toTarget = target->transform().position() - position;
    // The target must be less than 60 degrees off the forward direction to either side, and closer
    // than the maximum distance, 2 by default.
    if (!(Vector3::Angle(transform().forward(), toTarget) < 60.0f) || !(toTarget.magnitude() < m_MaxAttackDistance)) {
        return;
    }
    // Damage travels as a negative health change: 25 with a multiplier of 2 becomes -50. The hit
    // point lies one unit above the creature's position and half a unit ahead.
    auto hit =
        std::make_shared<HealthEventData>(-(m_HitDamage * BalanceManager::Creature::AIDamageMultipler()), self,
                                          position + Vector3(0, 1, 0) + 0.5f * transform().forward(), toTarget, 0.0f);
    target->ChangeHealth.Try(hit);
    AnalyticManager::SetLastKnownHitter(name(), target->name());
}

void AISettings::PlayAttackSounds() {
    m_AttackSounds.Play(ItemSelectionMethod::RandomlyButExcludeLast, m_AudioSource.get(), 1.0f);
}

} // namespace kindling
