#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

namespace kindling {

/// The inventory screen's close button: shown only while the inventory panel is fully faded in (checked every half
/// second of real time, so also while the game is paused); pressing it closes the inventory and shows the HUD again.
class InventoryCloseButton : public Component {
public:
    Ref<Button> m_Button;
    /// The inventory panel's group, whose opacity decides.
    Ref<CanvasGroup> m_PanelGroup;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Button", &InventoryCloseButton::m_Button).Field("m_PanelGroup", &InventoryCloseButton::m_PanelGroup);
    }

    void Start() override;
    /// Closes the inventory when it is open (subject to the half-second rule).
    void CloseInventory();

private:
    Routine C_FollowPanel();
};

} // namespace kindling
