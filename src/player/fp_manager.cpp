/*
 * Swaps the first-person object in the hands and filters attacks and aiming before they reach it.
 * A change request only holsters and sets deadlines in m_State; Update later hides the old object
 * and calls Equip, which finds the new one by name. OnTry_Attack and TryStart_Aim rely on the
 * equipped object and weapon left by that path. Awake must run first, as it gathers the objects
 * Equip searches.
 */
#include "player/fp_manager.h"

#include "items/inventory_controller.h"
#include "items/savable_item.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "player/fp_hitscan.h"
#include "player/fp_object.h"

#include <cmath>
#include <limits>

namespace kindling {

void FPManager::Awake() {
    if (PlayerEventHandler* player = Player()) {
        player->ChangeEquippedItem.SetTryer(Bind<&FPManager::Try_ChangeEquippedItem>(this));
        player->AttackOnce.SetTryer(Bind<&FPManager::OnTry_AttackOnce>(this));
        player->AttackContinuously.SetTryer(Bind<&FPManager::OnTry_AttackContinuously>(this));
        player->Aim.AddStartTryer(Bind<&FPManager::TryStart_Aim>(this));
        player->Aim.AddStartListener(Bind<&FPManager::OnStart_Aim>(this));
        player->Aim.AddStopListener(Bind<&FPManager::OnStop_Aim>(this));
        player->Sleep.AddStopListener(Bind<&FPManager::OnStop_Sleep>(this));
        player->IsCloseToAnObject.AddChangeListener(Bind<&FPManager::OnChanged_IsCloseToAnObject>(this));
    }
    m_State.objects.clear();
    for (FPObject* object : gameObject().GetComponentsInChildren<FPObject>(true)) {
        m_State.objects.emplace_back(object);
    }
    for (const Ref<FPObject>& object : m_State.objects) {
        if (FPObject* live = object.get()) {
            live->On_Holster();
            live->gameObject().SetActive(true);
            live->gameObject().SetActive(false);
        }
    }
}

bool FPManager::Try_ChangeEquippedItem(const std::shared_ptr<SavableItem>& item, const bool& instantly) {
    PlayerEventHandler* player = Player();
    if (!player) {
        return false;
    }
    // Only a real item can match here; a null request goes on, so it can empty the hands.
    if (item && player->EquippedItem.Get() == item) {
        return true;
    }
    const float now = Time::time();
    FPObject* equipped = m_State.equippedObject.get();
    // With m_HolsterTime 0.3, a normal change at 10.0 with an object in hand sets both deadlines
    // to 10.3. From empty hands, or instantly, the draw is due at 10.0 and runs in the first
    // Update after that time.
    m_State.waitingToEquip = true;
    m_State.nextTimeCanEquip = now + (!instantly && equipped ? m_HolsterTime : 0.0f);
    if (equipped) {
        equipped->On_Holster();
        m_State.toDisable = m_State.equippedObject;
        m_State.waitingToDisable = true;
        m_State.nextTimeCanDisable = now + (instantly ? 0.0f : m_HolsterTime);
    }
    player->EquippedItem.Set(item);
    player->Aim.ForceStop();
    return true;
}

void FPManager::Update() {
    const float now = Time::time();
    // Hiding must come before drawing, since both may fall due in one frame: it clears
    // equippedObject, and when the old and new items share one object it would otherwise switch
    // off what Equip just drew.
    if (m_State.waitingToDisable && now > m_State.nextTimeCanDisable) {
        if (FPObject* previous = m_State.toDisable.get()) {
            previous->gameObject().SetActive(false);
        }
        m_State.toDisable = nullptr;
        m_State.equippedObject = nullptr;
        m_State.equippedWeapon = nullptr;
        m_State.waitingToDisable = false;
    }
    if (m_State.waitingToEquip && now > m_State.nextTimeCanEquip) {
        Equip();
        m_State.waitingToEquip = false;
    }
}

void FPManager::Equip() {
    PlayerEventHandler* player = Player();
    // The item is read only now, so several changes during the wait draw just the last one. With
    // no item or no matching object the hands stay empty.
    const std::shared_ptr<SavableItem> item = player ? player->EquippedItem.Get() : nullptr;
    if (!item) {
        return;
    }
    for (const Ref<FPObject>& object : m_State.objects) {
        FPObject* live = object.get();
        if (!live || live->m_ObjectName != item->Name()) {
            continue;
        }
        live->gameObject().SetActive(true);
        live->On_Draw(item);
        m_State.equippedObject = object;
        // The cast gives null for an object that is no weapon, which makes OnTry_Attack refuse.
        m_State.equippedWeapon = Ref<FPWeaponBase>(dynamic_cast<FPWeaponBase*>(live));
        if (Camera* camera = m_FPCamera.get()) {
            camera->SetFieldOfView(static_cast<float>(live->m_TargetFOV));
        }
        return;
    }
}

bool FPManager::InventoryClosed() const {
    const InventoryController* inventory = InventoryController::Instance();
    return !inventory || inventory->IsClosed();
}

bool FPManager::OnTry_Attack(bool continuously) {
    PlayerEventHandler* player = Player();
    FPWeaponBase* weapon = m_State.equippedWeapon.get();
    if (!player || !weapon) {
        return false;
    }
    if (!player->NearLadders.empty() || (player->IsCloseToAnObject.Get() && !weapon->m_UseWhileNearObjects)) {
        return false;
    }
    if (player->Run.Active || !InventoryClosed()) {
        return false;
    }
    if (Time::time() <= weapon->LastDrawTime() + m_DrawTime) {
        return false;
    }
    return continuously ? weapon->TryAttackContinuously(m_WorldCamera.get())
                        : weapon->TryAttackOnce(m_WorldCamera.get());
}

bool FPManager::TryStart_Aim() {
    PlayerEventHandler* player = Player();
    if (!player || !player->NearLadders.empty()) {
        return false;
    }
    const FPWeaponBase* weapon = m_State.equippedWeapon.get();
    if (player->IsCloseToAnObject.Get() && (!weapon || !weapon->m_UseWhileNearObjects)) {
        return false;
    }
    // equippedObject stays set while the old object is being holstered, so the time test is what
    // refuses aiming then. A change at 10.0 with 0.3 to holster and 0.5 to draw blocks aiming
    // through 10.8.
    if (!m_State.equippedObject || Time::time() <= m_State.nextTimeCanEquip + m_DrawTime) {
        return false;
    }
    return InventoryClosed() && !player->Run.Active;
}

void FPManager::OnStart_Aim() {
    if (dynamic_cast<FPHitscan*>(m_State.equippedObject.get())) {
        StartFOV(m_AimFOV);
    }
    if (PlayerEventHandler* player = Player()) {
        player->MovementSpeedFactor.Set(m_AimSpeedMultiplier);
    }
}

void FPManager::OnStop_Aim() {
    StartFOV(m_NormalFOV);
    if (PlayerEventHandler* player = Player()) {
        player->MovementSpeedFactor.Set(1.0f);
    }
}

void FPManager::OnStop_Sleep() {
    PlayerEventHandler* player = Player();
    if (FPObject* equipped = m_State.equippedObject.get(); equipped && player) {
        // Drawing again renews the draw time, so attacks wait m_DrawTime after waking.
        equipped->On_Draw(player->EquippedItem.Get());
    }
}

void FPManager::OnChanged_IsCloseToAnObject() {
    PlayerEventHandler* player = Player();
    const FPWeaponBase* weapon = m_State.equippedWeapon.get();
    if (player && weapon && player->IsCloseToAnObject.Get() && !weapon->m_UseWhileNearObjects && player->Aim.Active) {
        player->Aim.ForceStop();
    }
}

void FPManager::StartFOV(float target) {
    // Two fades running together would pull the same camera towards different targets.
    if (m_State.fov) {
        StopCoroutine(m_State.fov);
    }
    m_State.fov = StartCoroutine(C_SetFOV(target));
}

Routine FPManager::C_SetFOV(float target) {
    while (Camera* camera = m_WorldCamera.get()) {
        // Negating the comparison also ends the loop when the difference is not a number.
        if (!(std::fabs(camera->fieldOfView() - target) > std::numeric_limits<float>::denorm_min())) {
            break;
        }
        // Unscaled time keeps the fade at its usual speed when game time is slowed or stopped.
        // Going from 60 to 45 at 30 degrees a second takes 0.5 seconds; a frame of 0.02 seconds
        // moves 0.6.
        const float step = Time::unscaledDeltaTime() * m_FOVSetSpeed;
        const float delta = target - camera->fieldOfView();
        // A remainder no larger than the step lands exactly on the target, so the view cannot
        // swing past it and the loop can end.
        camera->SetFieldOfView(std::fabs(delta) <= step ? target : camera->fieldOfView() + std::copysign(step, delta));
        co_await NextFrame{};
    }
}

} // namespace kindling
