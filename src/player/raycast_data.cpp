/*
 * Builds the record of one raycast hit: it notes the object struck and looks on that same object
 * for an enabled interactable component; a hit without a collider counts as not interactable.
 */
#include "player/raycast_data.h"

#include "platform/physics/collider.h"

namespace kindling {

RaycastData::RaycastData(const RaycastHit& hit) : m_HitInfo(hit) {
    if (Collider* collider = hit.collider.get()) {
        GameObject& object = collider->gameObject();
        m_HitObject = Ref<GameObject>(&object);
        kindling::InteractableObject* interactable = object.GetComponent<kindling::InteractableObject>();
        if (interactable && interactable->enabled()) {
            m_InteractableObject = Ref<kindling::InteractableObject>(interactable);
        }
    }
    m_ObjectIsInteractable = m_InteractableObject.get() != nullptr;
}

} // namespace kindling
