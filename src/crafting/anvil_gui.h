#pragma once

#include "events/gui_behaviour.h"
#include "items/item_container.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>

namespace kindling {

class Anvil;
class Slot;

/// The anvil panel: the tryer of the inventory's OpenAnvil. It binds the input and result views to the anvil it
/// opened, shows the repair's needs in the colours of enough and not enough, the progress, and starts the repair.
class AnvilGUI : public GUIBehaviour<AnvilGUI> {
public:
    static constexpr const char* kPlaceItemText = "<size=10><i>Place an item here...</i></size>";
    static constexpr const char* kNoRepairText = "<size=10><i>This item doesn't require repairing...</i></size>";

    Ref<Text> m_RequiredItemsText;
    Color m_HasEnoughColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    Color m_NotEnoughColor{1.0f, 0.0f, 0.0f, 1.0f};
    Ref<Image> m_ProgressBar;
    Ref<Button> m_RepairButton;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_RequiredItemsText", &AnvilGUI::m_RequiredItemsText)
            .Field("m_HasEnoughColor", &AnvilGUI::m_HasEnoughColor)
            .Field("m_NotEnoughColor", &AnvilGUI::m_NotEnoughColor)
            .Field("m_ProgressBar", &AnvilGUI::m_ProgressBar)
            .Field("m_RepairButton", &AnvilGUI::m_RepairButton);
    }

    void Start() override;
    void OnDestroy() override;

    bool Try_OpenAnvil(const Ref<Anvil>& anvil);
    void On_ButtonClicked();
    void UpdateRequiredItemsList();

    Anvil* CurrentAnvil() const { return m_Runtime.anvil.get(); }
    const std::string& EnoughHex() const { return m_Runtime.enoughHex; }
    const std::string& NotEnoughHex() const { return m_Runtime.notEnoughHex; }

    /// "#RRGGBB" of the colour, each channel clamped to 0..1 and rounded; the alpha left out.
    static std::string ToHex(Color color);

private:
    void OnChanged_InventoryState();
    void OnProgressChanged();
    void OnSlotRefreshed(const Ref<Slot>& slot);
    void Unbind();

    struct Runtime {
        Ref<ItemContainer> inputContainer;
        Ref<ItemContainer> resultContainer;
        Ref<ItemContainer> inventoryContainer;
        std::string enoughHex;
        std::string notEnoughHex;
        Ref<Anvil> anvil;
    } m_Runtime;
};

} // namespace kindling
