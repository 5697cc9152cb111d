#pragma once

#include "platform/engine/component.h"

namespace kindling {

class PlayerEventHandler;

/// Base of every usable thing in the world. The interaction ray calls the raycast operations with the player hub as
/// the view enters, stays on and leaves the object, and `OnInteract` when the player presses interact at it; each
/// does nothing here, and the game's interactables override only `OnInteract`. Nothing calls `OnInteractHold`.
class InteractableObject : public Component {
public:
    virtual void OnRaycastStart(PlayerEventHandler& player) { (void)player; }
    virtual void OnRaycastUpdate(PlayerEventHandler& player) { (void)player; }
    virtual void OnRaycastEnd(PlayerEventHandler& player) { (void)player; }
    virtual void OnInteract() {}
    virtual void OnInteractHold(PlayerEventHandler& player) { (void)player; }
};

} // namespace kindling
