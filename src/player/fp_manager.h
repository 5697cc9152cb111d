#pragma once

#include "events/player_behaviour.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/render/camera.h"

#include <memory>
#include <vector>

namespace kindling {

class FPObject;
class FPWeaponBase;
class SavableItem;

/// The player's hands: which first-person object shows the equipped item, and the way attacks and aiming reach it.
/// It is the tryer of the hub's ChangeEquippedItem, AttackOnce, AttackContinuously and the start of Aim. A change
/// holsters the object in the hands at once, hides it m_HolsterTime later and draws the new item's object after
/// that (at once when asked instantly); an attack is refused while running, near a ladder, with the inventory open
/// or within m_DrawTime of the draw.
///
/// Lifecycle: Awake installs the tryers and hides every first-person object among its children; Update runs the
/// pending hide and draw.
class FPManager : public PlayerBehaviour {
public:
    Ref<Camera> m_WorldCamera;
    Ref<Camera> m_FPCamera;
    float m_NormalFOV = 60.0f;
    float m_AimFOV = 45.0f;
    /// Degrees a second.
    float m_FOVSetSpeed = 30.0f;
    /// The movement speed factor while aiming.
    float m_AimSpeedMultiplier = 0.6f;
    float m_DrawTime = 0.5f;
    float m_HolsterTime = 0.3f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_WorldCamera", &FPManager::m_WorldCamera)
            .Field("m_FPCamera", &FPManager::m_FPCamera)
            .Field("m_NormalFOV", &FPManager::m_NormalFOV)
            .Field("m_AimFOV", &FPManager::m_AimFOV)
            .Field("m_FOVSetSpeed", &FPManager::m_FOVSetSpeed)
            .Field("m_AimSpeedMultiplier", &FPManager::m_AimSpeedMultiplier)
            .Field("m_DrawTime", &FPManager::m_DrawTime)
            .Field("m_HolsterTime", &FPManager::m_HolsterTime);
    }

    void Awake() override;
    void Update() override;

    bool Try_ChangeEquippedItem(const std::shared_ptr<SavableItem>& item, const bool& instantly);
    bool OnTry_Attack(bool continuously);
    /// Decides only; what an accepted start does happens in its start listener, so that another tryer's refusal
    /// leaves nothing behind.
    bool TryStart_Aim();

    FPObject* EquippedObject() const { return m_State.equippedObject.get(); }
    FPWeaponBase* EquippedWeapon() const { return m_State.equippedWeapon.get(); }
    const std::vector<Ref<FPObject>>& Objects() const { return m_State.objects; }

private:
    bool OnTry_AttackOnce() { return OnTry_Attack(false); }
    bool OnTry_AttackContinuously() { return OnTry_Attack(true); }
    void OnStart_Aim();
    void OnStop_Aim();
    void OnStop_Sleep();
    void OnChanged_IsCloseToAnObject();
    void Equip();
    void StartFOV(float target);
    Routine C_SetFOV(float target);
    bool InventoryClosed() const;

    /// Run-time state, never copied from a template.
    struct State {
        std::vector<Ref<FPObject>> objects;
        Ref<FPObject> equippedObject;
        Ref<FPWeaponBase> equippedWeapon;
        Ref<FPObject> toDisable;
        float nextTimeCanEquip = 0.0f;
        bool waitingToEquip = false;
        float nextTimeCanDisable = 0.0f;
        bool waitingToDisable = false;
        Coroutine fov;
    } m_State;
};

} // namespace kindling
