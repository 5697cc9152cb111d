/*
 * Fires at the nearest visible creature at fixed intervals for as long as its coroutine runs. Each
 * round picks a target, takes one bullet from the turret's loot, turns the model towards the
 * target and applies the damage directly, with no projectile. A round without a target or matching
 * ammo does nothing.
 */
#include "building/turret.h"

#include "creatures/entity_vitals.h"
#include "events/entity_event_handler.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "rules/balance_manager.h"

#include <limits>

namespace kindling {

namespace {

/// The hub of a creature a turret may shoot: it carries creature vitals, still lives and can be hurt (a creature
/// that absorbs every hit is not worth a bullet).
EntityEventHandler* CreatureHub(GameObject& object) {
    EntityVitals* vitals = object.GetComponent<EntityVitals>();
    if (!vitals || vitals->GetResistance() >= 1.0f) {
        return nullptr;
    }
    EntityEventHandler* hub = vitals->Entity();
    return hub && hub->Health.Get() > 0.0f ? hub : nullptr;
}

} // namespace

void Turret::Start() {
    StartCoroutine(C_Shoot());
}

Routine Turret::C_Shoot() {
    // The first shot also waits one interval after Start.
    co_await WaitForSeconds{SHOT_INTERVAL};
    for (;;) {
        ShootTarget();
        co_await WaitForSeconds{SHOT_INTERVAL};
    }
}

Vector3 Turret::HeadPosition() const {
    const Transform* head = m_TurretHead.get();
    return head ? head->position() : transform().position();
}

// Refills the shared m_InRange buffer, so the returned list holds until the next call.
const std::vector<Collider*>& Turret::GetCollidersInRange() {
    PhysicsWorld::Current().OverlapSphere(transform().position(), static_cast<float>(m_ViewRadius), m_InRange,
                                          m_SpotMask);
    return m_InRange;
}

GameObject* Turret::GetVisibleTarget() {
    const Vector3 head = HeadPosition();
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Collider* collider : GetCollidersInRange()) {
        GameObject& object = collider->gameObject();
        if (!CreatureHub(object)) {
            continue;
        }
        const Vector3 aim = object.transform().position() + Vector3(0.0f, AIM_HEIGHT, 0.0f);
        const float distance = Vector3::Distance(head, aim);
        // Comparing distance before the ray spares a cast for creatures that can't win; on a tie
        // the first one found stays.
        if (!(distance < bestDistance)) {
            continue;
        }
        RaycastHit hit;
        // The division makes a unit direction, an offset of (3, 0, 4) giving (0.6, 0, 0.8), and a
        // distance of 0 skips the ray. The ray ends at the aim point, so obstacles behind the
        // creature don't count.
        if (distance > 0.0f && Physics::Raycast(head, (aim - head) / distance, hit, distance, m_ObstacleMask)) {
            continue;
        }
        best = &object;
        bestDistance = distance;
    }
    return best;
}

bool Turret::TryDeductTheBullet() {
    LootObject* loot = m_TurretLoot.get();
    if (!loot) {
        return false;
    }
    for (const std::shared_ptr<ItemHolder>& holder : loot->ItemHolders()) {
        if (holder && holder->HasItem() && holder->CurrentItem()->Name() == m_CompatibleAmmo) {
            holder->RemoveFromStack(1);
            return true;
        }
    }
    return false;
}

void Turret::ShootTarget() {
    GameObject* target = GetVisibleTarget();
    // The target is looked for first, so an idle turret uses up no bullets.
    if (!target || !TryDeductTheBullet()) {
        return;
    }
    // The reference measures the aim: its yaw goes to the neck and its pitch to the head, while
    // each keeps its other two angles.
    if (Transform* reference = m_RotationReference.get()) {
        reference->LookAt(target->transform().position());
        const Vector3 aim = reference->eulerAngles();
        if (Transform* neck = m_TurretNeck.get()) {
            const Vector3 euler = neck->eulerAngles();
            neck->SetEulerAngles({euler.x, aim.y, euler.z});
        }
        if (Transform* head = m_TurretHead.get()) {
            const Vector3 euler = head->eulerAngles();
            head->SetEulerAngles({aim.x, euler.y, euler.z});
        }
    }
    if (EntityEventHandler* hub = CreatureHub(*target)) {
        // Damage is a negative health change: 20 at a multiplier of 1.5 sends -30.
        hub->ChangeHealth.Try(
            std::make_shared<HealthEventData>(-(m_Damage * BalanceManager::Player::PlayerTurretDamageMultiplier())));
        m_FireAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 1.0f);
        if (ParticleSystem* flash = m_MuzzeFlash.get()) {
            flash->Play();
        }
    }
}

} // namespace kindling
