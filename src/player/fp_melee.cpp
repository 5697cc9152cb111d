/*
 * Carries a swing from the accepted attack to its impact. TryAttackOnce only announces the attack
 * and starts the cooldown and the animation; OnAnimationEvent later relays the two named moments
 * through m_EventHandler to On_Woosh and On_Hit. Start must have bound those listeners, or the
 * moments go unheard. On_Hit works from the player's raycast data as it is at impact, not as it
 * was when the swing began.
 */
#include "player/fp_melee.h"

#include "creatures/character_damage.h"
#include "events/game_controller.h"
#include "items/item_property.h"
#include "platform/animation/animator.h"
#include "platform/engine/time.h"
#include "player/raycast_data.h"
#include "player/surface_database.h"
#include "rules/balance_manager.h"

#include <cmath>
#include <limits>

namespace kindling {

namespace {

/// Toward zero; a value no int holds (or not a number) is held at the nearest one (or 0) rather than left undefined.
int TruncateDamage(float damage) {
    if (!std::isfinite(damage)) {
        return std::isnan(damage) ? 0
                                  : (damage > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min());
    }
    // A value of 22.5 becomes 22 and -22.5 becomes -22. The limits are compared as double because
    // float cannot hold the largest int exactly and would round it up.
    const double truncated = std::trunc(static_cast<double>(damage));
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(truncated);
}

} // namespace

void FPMelee::Start() {
    m_EventHandler.Hit.AddListener(Bind<&FPMelee::On_Hit>(this));
    m_EventHandler.Woosh.AddListener(Bind<&FPMelee::On_Woosh>(this));
}

void FPMelee::OnAnimationEvent(const std::string& name) {
    if (name == "Hit") {
        m_EventHandler.Hit.Send();
    } else if (name == "Woosh") {
        m_EventHandler.Woosh.Send();
    }
}

bool FPMelee::TryAttackOnce(Component*) {
    // A swing at 10.0 with 0.8 between attacks blocks the next one until 10.8, the first moment it
    // is accepted again.
    if (Time::time() < m_Swing.nextUseTime) {
        return false;
    }
    PlayerEventHandler* player = Player();
    const std::shared_ptr<RaycastData> data = player ? player->RaycastData.Get() : nullptr;
    m_MeleeAttack.Send(data && data->HitInfo().distance < m_MaxReach);
    m_Attack.Send();
    m_Swing.nextUseTime = Time::time() + m_TimeBetweenAttacks;
    // The animation is optional here: without an animator or the parameter the attack still counts
    // and the cooldown runs.
    if (auto* animator = gameObject().GetComponent<Animator>(); animator && animator->HasParameter("Attack")) {
        animator->SetTrigger("Attack");
    }
    return true;
}

void FPMelee::On_Woosh() {
    m_AttackAudio.Play(ItemSelectionMethod::Randomly, m_AudioSource.get(), 0.6f);
    m_Miss.Send();
}

void FPMelee::On_Hit() {
    PlayerEventHandler* player = Player();
    if (!player || !IsEnabled()) {
        return;
    }
    const std::shared_ptr<RaycastData> data = player->RaycastData.Get();
    if (!data || !data->HitObject()) {
        return;
    }
    const RaycastHit& hit = data->HitInfo();
    // Sound and effects are optional: damage and wear below still follow without a database or a
    // surface.
    if (const auto& database = GameController::SurfaceDatabase()) {
        // A collider without a surface of its own and no default surface sounds like nothing.
        if (SurfaceData* surface = database->GetSurfaceData(hit)) {
            surface->PlaySound(ItemSelectionMethod::Randomly, m_SoundType, 1.0f, hit.point);
            const Quaternion facing = Quaternion::LookRotation(hit.normal);
            if (m_SoundType == SoundType::Chop) {
                surface->CreateChopFX(hit.point, facing);
            } else if (m_SoundType == SoundType::Hit) {
                surface->CreateHitFX(hit.point, facing);
            }
        }
    }
    CharacterDamage damage;
    // A base of 15 with a multiplier of 1.5 gives 22.5, dealt as 22.
    damage.damageValue = TruncateDamage(m_DamagePerHit * BalanceManager::Player::PlayerMeleeDamageMultipler());
    damage.sender = Ref<Transform>(&player->transform());
    damage.hitPosition = hit.point;
    if (GameObject* target = data->HitObject()) {
        ApplyCharacterDamage(*target, damage);
    }
    if (const std::shared_ptr<ItemProperty::Value>& durability = Durability()) {
        // This is a copy, so the lowered number reaches the item only through SetValue. A hit at 1
        // leaves 0, which counts as worn out.
        ItemProperty::Float value = durability->Float();
        value.m_Current -= 1.0f;
        durability->SetValue(ItemProperty::Type::Float, value);
        // Worn out at 0 or below: the item that swung breaks, and only while it is still the one in the hands.
        if (value.m_Current <= 0.0f && player->EquippedItem.Get() == CorrespondingItem()) {
            player->DestroyEquippedItem.Try();
        }
    }
    m_Hit.Send();
}

} // namespace kindling
