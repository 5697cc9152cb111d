#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/physics/raycast_hit.h"
#include "player/interactable_object.h"

namespace kindling {

/// What the view ray hit in one frame; a new record for every hit, so listeners of the channel hear every frame with
/// a hit. The handles read as none once their targets are destroyed.
class RaycastData {
public:
    RaycastData() = default;
    /// From a hit: the hit collider's object and the enabled interactable component on that same object, if any.
    explicit RaycastData(const RaycastHit& hit);

    bool ObjectIsInteractable() const { return m_ObjectIsInteractable; }
    void SetObjectIsInteractable(bool value) { m_ObjectIsInteractable = value; }
    GameObject* HitObject() const { return m_HitObject.get(); }
    void SetHitObject(GameObject* value) { m_HitObject = Ref<GameObject>(value); }
    kindling::InteractableObject* InteractableObject() const { return m_InteractableObject.get(); }
    void SetInteractableObject(kindling::InteractableObject* value) {
        m_InteractableObject = Ref<kindling::InteractableObject>(value);
    }
    const RaycastHit& HitInfo() const { return m_HitInfo; }
    void SetHitInfo(const RaycastHit& value) { m_HitInfo = value; }

private:
    bool m_ObjectIsInteractable = false;
    Ref<GameObject> m_HitObject;
    Ref<kindling::InteractableObject> m_InteractableObject;
    RaycastHit m_HitInfo;
};

} // namespace kindling
