#pragma once

#include "platform/physics/rigidbody.h"

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

namespace kindling {

/// A bone that moves under another parent when the body falls (so that, say, a weapon drops with the hand).
struct BoneToReparent {
    Ref<Transform> m_Bone;
    Ref<Transform> m_NewParent;

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Bone", &BoneToReparent::m_Bone).Field("m_NewParent", &BoneToReparent::m_NewParent);
    }
};

/// The bodies of a skeleton: kinematic and on the hit-box layer while the animator drives it, physics-driven on the
/// ragdoll layer once enabled.
///
/// Lifecycle: Awake collects the bones (every rigid body below it and the pelvis), makes them kinematic and gives
/// each bone without one a hit box. A ragdoll without a pelvis logs an error naming its object and has no bones.
class Ragdoll : public Component {
public:
    Ragdoll() = default;

    Ref<Rigidbody> m_Pelvis;
    std::string m_NormalLayer = "Hitbox";
    std::string m_RagdollLayer = "Default";
    std::vector<BoneToReparent> m_BonesToReparent;
    bool m_AutoAssignHitboxes = true;

    const std::vector<Ref<Rigidbody>>& Bones() const { return m_Bones; }

    void Awake() override;
    /// Bones fall freely on the ragdoll layer; the bones to reparent move under their new parents, keeping their
    /// world pose.
    void Enable();
    /// Bones freeze where they are, on the normal layer.
    void Disable();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_Pelvis", &Ragdoll::m_Pelvis)
            .Field("m_NormalLayer", &Ragdoll::m_NormalLayer)
            .Field("m_RagdollLayer", &Ragdoll::m_RagdollLayer)
            .Field("m_BonesToReparent", &Ragdoll::m_BonesToReparent)
            .Field("m_AutoAssignHitboxes", &Ragdoll::m_AutoAssignHitboxes);
    }

private:
    void SetBones(bool kinematic, const std::string& layerName);

    std::vector<Ref<Rigidbody>> m_Bones;
};

} // namespace kindling
