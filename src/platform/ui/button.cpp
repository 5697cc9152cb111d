/*
 * Pointer clicks and direct presses pass the same check before listeners run.
 */
#include "platform/ui/button.h"

namespace kindling {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    onClick.Invoke();
}

} // namespace kindling
