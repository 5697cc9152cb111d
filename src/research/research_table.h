#pragma once

#include "player/interactable_object.h"

namespace kindling {

/// A research table in the world: using it asks the player's hub to show the technology tree.
class ResearchTable : public InteractableObject {
public:
    void OnInteract() override;
};

} // namespace kindling
