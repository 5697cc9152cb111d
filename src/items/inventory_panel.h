#pragma once

#include "items/inventory_state.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <span>

namespace kindling {

class InventoryController;

/// A panel of the inventory screen that follows the inventory state: one opened with the inventory is shown in every
/// state but Closed, one of a specific state exactly in that state, and a manually opened one closes on any change.
class InventoryPanel : public Component {
public:
    enum class Trigger : int { InventoryOpen = 0, SpecificState = 1, Manual = 2 };

    Ref<GameObject> m_Window;
    Trigger m_Trigger = Trigger::InventoryOpen;
    ET::InventoryState m_State = ET::InventoryState::Normal;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Window", &InventoryPanel::m_Window)
            .Field("m_Trigger", &InventoryPanel::m_Trigger)
            .Field("m_State", &InventoryPanel::m_State);
    }

    void Start() override;
    void OnDestroy() override;

private:
    void OnChange_State();
    Ref<InventoryController> m_Inventory;
};

std::span<const EnumName> EnumNamesOf(InventoryPanel::Trigger);

} // namespace kindling
