/*
 * Holds an on/off state that both setters mirror onto the graphic before any listener runs; clicks
 * go through SetIsOn and so notify.
 */
#include "platform/ui/toggle.h"

namespace kindling {

void Toggle::SetIsOn(bool on) {
    if (on == m_IsOn) {
        return;
    }
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(m_IsOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_IsOn = on;
    ShowGraphic();
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_Graphic = graphic;
    // The new graphic may be in either state, so it is matched at once.
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = m_Graphic.get()) {
        g->SetEnabled(m_IsOn);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!m_IsOn);
    }
}

} // namespace kindling
