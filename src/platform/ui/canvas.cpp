/*
 * Searches the parents only, so a canvas does not find itself and count as nested.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/engine.h"

namespace kindling {

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

} // namespace kindling
