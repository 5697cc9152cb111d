/*
 * Switches a body between animation and physics by making its bone rigidbodies kinematic or not
 * and moving them to the matching layer. Awake gathers the bones and leaves them kinematic; Enable
 * lets them fall and also gives the listed bones new parents, which Disable leaves in place.
 */
#include "creatures/ragdoll.h"

#include "events/hit_box.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

#include <algorithm>

namespace kindling {

void Ragdoll::Awake() {
    m_Bones.clear();
    if (!m_Pelvis) {
        Log::Error("Ragdoll on \"" + name() + "\": no pelvis assigned, the body cannot fall.");
        return;
    }
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
        m_Bones.emplace_back(body);
    }
    // The pelvis may lie outside this object's children; it is then added by hand, and never
    // twice.
    if (std::none_of(m_Bones.begin(), m_Bones.end(), [&](const Ref<Rigidbody>& b) { return b == m_Pelvis; })) {
        m_Bones.push_back(m_Pelvis);
    }
    Disable();
    if (m_AutoAssignHitboxes) {
        for (const Ref<Rigidbody>& bone : m_Bones) {
            // Bones that already carry a HitBox keep their own.
            if (bone && !bone->GetComponent<HitBox>()) {
                bone->gameObject().AddComponent<HitBox>();
            }
        }
    }
}

void Ragdoll::SetBones(bool kinematic, const std::string& layerName) {
    const int layer = LayerMask::NameToLayer(layerName);
    // An unknown layer skips only the layer change; the kinematic switch still happens.
    if (layer < 0) {
        Log::Error("Ragdoll on \"" + name() + "\": unknown layer \"" + layerName + "\".");
    }
    for (const Ref<Rigidbody>& bone : m_Bones) {
        if (Rigidbody* body = bone.get()) {
            body->SetIsKinematic(kinematic);
            if (layer >= 0) {
                body->gameObject().SetLayer(layer);
            }
        }
    }
}

void Ragdoll::Enable() {
    SetBones(false, m_RagdollLayer);
    for (const BoneToReparent& entry : m_BonesToReparent) {
        if (Transform* bone = entry.m_Bone.get()) {
            bone->SetParent(entry.m_NewParent.get(), true);
        }
    }
}

void Ragdoll::Disable() {
    SetBones(true, m_NormalLayer);
}

} // namespace kindling
