#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"
#include "player/interactable_object.h"

namespace kindling {

class CraftingProcessor;

/// A workbench in the world: using it asks the inventory to open the crafting menu on the bench's processor.
class CraftingTable : public InteractableObject {
public:
    Ref<CraftingProcessor> m_CraftingProcessor;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_CraftingProcessor", &CraftingTable::m_CraftingProcessor);
    }

    void OnInteract() override;
};

} // namespace kindling
