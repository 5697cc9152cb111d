#pragma once

#include "items/loot_object.h"
#include "platform/audio/audio_source.h"
#include "platform/data/layer_mask_field.h"
#include "platform/engine/component.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/render/particle_system.h"
#include "world/sound_player.h"

#include <string>
#include <vector>

namespace kindling {

class Collider;
class GameObject;

/// A defence piece that shoots the nearest creature it can see every SHOT_INTERVAL seconds of game time, spending
/// one unit of m_CompatibleAmmo from its own container per shot. A target is a living creature: an object whose
/// collider carries creature vitals (never the player's) and a hub with health above 0; one it cannot damage (dead,
/// or absorbing every hit) is not chosen and costs nothing.
///
/// Lifecycle: Start begins the shooting cycle, which lasts as long as the turret.
class Turret : public Component {
public:
    static constexpr float SHOT_INTERVAL = 0.5f;
    /// Aim this far above a target's origin.
    static constexpr float AIM_HEIGHT = 1.0f;

    Ref<Transform> m_RotationReference;
    Ref<Transform> m_TurretNeck;
    Ref<Transform> m_TurretHead;
    int m_ViewRadius = 10;
    float m_Damage = 10.0f;
    LayerMask m_SpotMask = LayerMask::Everything();
    LayerMask m_ObstacleMask = LayerMask::Nothing();
    Ref<ParticleSystem> m_MuzzeFlash;
    Ref<AudioSource> m_AudioSource;
    SoundPlayer m_FireAudio;
    Ref<LootObject> m_TurretLoot;
    std::string m_CompatibleAmmo;

    void Start() override;

    void ShootTarget();
    /// The nearest visible creature's object, or none; on equal distances the first found.
    GameObject* GetVisibleTarget();
    /// One unit of ammunition from the first holder that holds it; false when none does.
    bool TryDeductTheBullet();
    const std::vector<Collider*>& GetCollidersInRange();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_RotationReference", &Turret::m_RotationReference)
            .Field("m_TurretNeck", &Turret::m_TurretNeck)
            .Field("m_TurretHead", &Turret::m_TurretHead)
            .Field("m_ViewRadius", &Turret::m_ViewRadius)
            .Field("m_Damage", &Turret::m_Damage)
            .Field("m_SpotMask", &Turret::m_SpotMask)
            .Field("m_ObstacleMask", &Turret::m_ObstacleMask)
            .Field("m_MuzzeFlash", &Turret::m_MuzzeFlash)
            .Field("m_AudioSource", &Turret::m_AudioSource)
            .Field("m_FireAudio", &Turret::m_FireAudio)
            .Field("m_TurretLoot", &Turret::m_TurretLoot)
            .Field("m_CompatibleAmmo", &Turret::m_CompatibleAmmo);
    }

private:
    Routine C_Shoot();
    Vector3 HeadPosition() const;

    std::vector<Collider*> m_InRange;
};

} // namespace kindling
