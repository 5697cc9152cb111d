#pragma once

#include "events/entity_event_handler.h"
#include "events/i_damageable.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/math/vector3.h"
#include "platform/physics/collider.h"
#include "player/interactable_object.h"
#include "world/sound_player.h"

namespace kindling {

/// A door leaf of a building piece: using it swings it open or shut, at most once every m_InteractionThreeshold
/// seconds of game time; hits on it reach the piece scaled by m_DamageMultiplier.
///
/// The swing closes a fraction (unscaled frame time × m_AnimationSpeed) of the remaining angle each frame, so it
/// runs during pause and slows towards the end. The collider is off while the leaf moves and back on when it is
/// within 0.5 degrees of its target; a door that is disabled or removed mid-swing lands on its target at once, so a
/// door never stays without its collider. A speed not above 0 is a designer-data error: the door then turns at once.
///
/// Lifecycle: Awake finds the hub (as a hit box does) and checks the speed; OnInteract starts a swing.
class Door : public InteractableObject, public IDamageable {
public:
    static constexpr float ARRIVAL_ANGLE = 0.5f;

    Ref<Transform> m_Model;
    Ref<Collider> m_Collider;
    Vector3 m_ClosedRotation = Vector3::zero();
    Vector3 m_OpenRotation = Vector3::zero();
    float m_AnimationSpeed = 1.0f;
    float m_InteractionThreeshold = 1.0f;
    SoundPlayer m_DoorOpen;
    SoundPlayer m_DoorClose;
    float m_DamageMultiplier = 1.0f;
    Ref<EntityEventHandler> m_BuildingEntity;

    bool Open() const { return m_Run.open; }
    /// True while the leaf is on its way.
    bool Swinging() const { return m_Run.swing.running(); }

    void Awake() override;
    void OnDisable() override;
    void OnInteract() override;
    void ReceiveDamage(const std::shared_ptr<HealthEventData>& damageData) override;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Model", &Door::m_Model)
            .Field("m_Collider", &Door::m_Collider)
            .Field("m_ClosedRotation", &Door::m_ClosedRotation)
            .Field("m_OpenRotation", &Door::m_OpenRotation)
            .Field("m_AnimationSpeed", &Door::m_AnimationSpeed)
            .Field("m_InteractionThreeshold", &Door::m_InteractionThreeshold)
            .Field("m_DoorOpen", &Door::m_DoorOpen)
            .Field("m_DoorClose", &Door::m_DoorClose)
            .Field("m_DamageMultiplier", &Door::m_DamageMultiplier);
    }

private:
    Routine C_Swing(Quaternion target);
    /// Puts the leaf on `target` and its collider back on.
    void Land(Quaternion target);

    struct RunState {
        bool open = false;
        float nextTimeCanInteract = 0.0f;
        Coroutine swing;
        Quaternion target = Quaternion::identity();
    } m_Run;
};

} // namespace kindling
