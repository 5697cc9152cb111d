/*
 * Swings a door model between its open and closed rotations and passes hits on to the building's
 * entity hub. OnInteract flips the state at once and switches the collider off; C_Swing or Land
 * brings the model to the target and switches the collider back on.
 */
#include "building/door.h"

#include "events/hit_box.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/math/text.h"

#include <algorithm>

namespace kindling {

void Door::Awake() {
    m_BuildingEntity = GetComponentInParent<EntityEventHandler>(true);
    if (!m_BuildingEntity) {
        Log::Error(HitBox::kNoEntityError);
        SetEnabled(false);
    }
    if (!(m_AnimationSpeed > 0.0f)) {
        Log::Error("Door on \"" + gameObject().name() + "\": m_AnimationSpeed must be above 0, not " +
                   FormatFloat(m_AnimationSpeed) + "; the door turns at once.");
    }
}

void Door::OnDisable() {
    // Stopping the swing halfway would leave the door ajar with its collider off, so it lands on
    // its target.
    if (m_Run.swing.running()) {
        StopCoroutine(m_Run.swing);
        Land(m_Run.target);
    }
}

void Door::OnInteract() {
    const float now = Time::time();
    if (!(now > m_Run.nextTimeCanInteract)) {
        return;
    }
    // A press during a swing turns the door back from wherever it stands; two swings must not run
    // together.
    StopCoroutine(m_Run.swing);
    const bool open = !m_Run.open;
    // The swing's first step runs now: the state flips before anything else hears of the door.
    if (Collider* collider = m_Collider.get()) {
        collider->SetEnabled(false);
    }
    m_Run.open = open;
    m_Run.target = Quaternion::Euler(open ? m_OpenRotation : m_ClosedRotation);
    m_Run.nextTimeCanInteract = now + m_InteractionThreeshold;
    if (m_AnimationSpeed > 0.0f && m_Model) {
        m_Run.swing = StartCoroutine(C_Swing(m_Run.target));
    } else {
        Land(m_Run.target);
    }
    SoundPlayer& sound = open ? m_DoorOpen : m_DoorClose;
    sound.PlayAtPosition(ItemSelectionMethod::RandomlyButExcludeLast, transform().position(), 1.0f);
}

Routine Door::C_Swing(Quaternion target) {
    while (Transform* model = m_Model.get()) {
        if (Quaternion::Angle(model->localRotation(), target) <= ARRIVAL_ANGLE) {
            break;
        }
        // Each frame covers a share of what is left, so the door slows near the target: speed 5
        // and a 0.02 s frame give 0.1, taking 90 degrees to about 81. The cap stops a long frame
        // from overshooting.
        const float t = std::min(1.0f, Time::unscaledDeltaTime() * m_AnimationSpeed);
        model->SetLocalRotation(Quaternion::Lerp(model->localRotation(), target, t));
        co_await NextFrame{};
    }
    if (Collider* collider = m_Collider.get()) {
        collider->SetEnabled(true);
    }
}

void Door::Land(Quaternion target) {
    if (Transform* model = m_Model.get()) {
        model->SetLocalRotation(target);
    }
    if (Collider* collider = m_Collider.get()) {
        collider->SetEnabled(true);
    }
}

void Door::ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) {
    EntityEventHandler* entity = m_BuildingEntity.get();
    if (!damageData || !enabled() || !entity || !(entity->Health.Get() > 0.0f)) {
        return;
    }
    // The event is shared, so its other holders see the scaled Delta too.
    damageData->Delta *= m_DamageMultiplier;
    entity->ChangeHealth.Try(damageData);
}

} // namespace kindling
