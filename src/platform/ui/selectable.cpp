/*
 * Accepts a press only when the element's own flag and its canvas groups allow it.
 */
#include "platform/ui/selectable.h"

#include "platform/engine/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"

namespace kindling {

bool Selectable::IsInteractable() const {
    return m_Interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Select() {
    gameObject().engine().System<EventSystem>().SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) {
        return;
    }
    m_PointerDown = true;
    Select();
}

// FindHandler skips disabled components, so the exit or release that clears these flags might not
// arrive.
void Selectable::OnDisable() {
    m_PointerInside = false;
    m_PointerDown = false;
}

} // namespace kindling
