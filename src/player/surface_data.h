#pragma once

#include "platform/data/designer_fields.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "player/surface_type.h"
#include "world/sound_player.h"

#include <string>
#include <vector>

namespace kindling {

class AudioSource;
class Transform;

/// How one kind of surface sounds and looks when stepped on, hit, chopped or pierced. A plain record of the surface
/// database, with no run-time state of its own apart from the sound sets' last clips.
class SurfaceData {
public:
    SurfaceType m_SurfaceType = SurfaceType::Default;
    SoundPlayer m_FootstepSounds;
    SoundPlayer m_JumpSounds;
    SoundPlayer m_LandSounds;
    SoundPlayer m_BulletImpactSounds;
    /// Effect templates by name; an empty name stands for a missing template.
    std::vector<std::string> m_BulletDecals;
    std::vector<std::string> m_BulletImpactFX;
    SoundPlayer m_ChopSounds;
    SoundPlayer m_HitSounds;
    std::vector<std::string> m_ChopFX;
    std::vector<std::string> m_HitFX;
    bool m_IsPenetrable = false;
    SoundPlayer m_SpearPenetrationSounds;
    SoundPlayer m_ArrowPenetrationSounds;
    int m_LastPlayedFootstep = 0;

    static void DescribeFields(RecordFields<SurfaceData>& fields);

    /// The text of the surface type ("Grass").
    std::string Name() const;
    SurfaceType surfaceType() const { return m_SurfaceType; }
    bool IsPenetrable() const { return m_IsPenetrable; }

    /// The sound set of that kind; none for a value outside the enumeration.
    SoundPlayer* SoundsOf(SoundType soundType);
    /// Plays the set of that kind through the source (nothing for an unknown kind).
    void PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor,
                   AudioSource* audioSource);
    /// Plays the set of that kind at a world position, on a pooled source.
    void PlaySound(ItemSelectionMethod selectionMethod, SoundType soundType, float volumeFactor, Vector3 position);

    /// Each places one effect of its list from the pool "Pool", free in the world (`parent` is not used); at most
    /// three live instances of one template, the oldest reused first.
    void CreateBulletDecal(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    void CreateBulletImpactFX(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    void CreateHitFX(Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    void CreateChopFX(Vector3 position, Quaternion rotation, Transform* parent = nullptr);

    /// Live instances one effect template may have in the pool.
    static constexpr int kEffectLimit = 3;

private:
    void CreateEffect(const std::vector<std::string>& effects, Vector3 position, Quaternion rotation,
                      const char* missingWarning);
};

} // namespace kindling
