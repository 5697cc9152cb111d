#pragma once

#include "items/item_container.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player/item_consumption.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class ItemHolder;
class SavableItem;
class Slot;

/// The item panel: shows the item of a tapped inventory slot and offers its actions (consume, dismantle, drop,
/// equip, split a stack).
///
/// Lifecycle: Start wires the buttons, listens to every item view's pointer-up and to the split slot's begin-drag;
/// a tapped slot opens the window until the slot empties or another element takes the selection.
class ItemInspector : public Component {
public:
    Ref<GameObject> m_Window;
    Ref<Text> m_ItemName;
    Ref<Text> m_MainDescription;
    Ref<Text> m_SecondaryDescription;
    Ref<Image> m_Icon;
    Ref<Image> m_DurabilityBar;
    Ref<Text> m_Magazine;
    Ref<CanvasGroup> m_SplitSectionCG;
    Ref<Slider> m_SplitSlider;
    /// The one slot of the view "Splitted Item".
    Ref<ItemContainer> m_SplitContainer;
    Ref<Button> m_DropButton;
    Ref<Button> m_ConsumeButton;
    Ref<Button> m_DismantleButton;
    Ref<Button> m_EquipButton;
    float m_ConsumeVolume = 1.0f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Window", &ItemInspector::m_Window)
            .Field("m_ItemName", &ItemInspector::m_ItemName)
            .Field("m_MainDescription", &ItemInspector::m_MainDescription)
            .Field("m_SecondaryDescription", &ItemInspector::m_SecondaryDescription)
            .Field("m_Icon", &ItemInspector::m_Icon)
            .Field("m_DurabilityBar", &ItemInspector::m_DurabilityBar)
            .Field("m_Magazine", &ItemInspector::m_Magazine)
            .Field("m_SplitSectionCG", &ItemInspector::m_SplitSectionCG)
            .Field("m_SplitSlider", &ItemInspector::m_SplitSlider)
            .Field("m_SplitContainer", &ItemInspector::m_SplitContainer)
            .Field("m_DropButton", &ItemInspector::m_DropButton)
            .Field("m_ConsumeButton", &ItemInspector::m_ConsumeButton)
            .Field("m_DismantleButton", &ItemInspector::m_DismantleButton)
            .Field("m_EquipButton", &ItemInspector::m_EquipButton)
            .Field("m_ConsumeVolume", &ItemInspector::m_ConsumeVolume);
    }

    void Start() override;

    Slot* InspectedSlot() const { return m_State.inspectedSlot.get(); }
    std::shared_ptr<SavableItem> InspectedItem() const;
    int AmountSplitted() const { return m_State.amountSplitted; }

    /// Opens the panel on `slot` (a slot with an item, not the split slot) and shows its item.
    void Inspect(Slot& slot);
    void Close();
    void ShowInfo(const std::shared_ptr<SavableItem>& item);

    void On_ConsumeClicked();
    void On_DismantleClicked();
    void On_DropClicked();
    void On_EquipClicked();

    void UpdateSplitInfo();
    void ToggleSplitSection(bool activate);
    void OnSplitItemDragged(const PointerEventData& data, const Ref<Slot>& slot, const Ref<ItemContainer>& view);

    /// Units of one ingredient given back for dismantling one unit: round-half-even(amount × ratio × 0.6) + 1, the
    /// ratio held in [0, 1] so a bad value never makes a NaN or an out-of-range integer.
    static int DismantleRefund(int ingredientAmount, float durabilityRatio);
    /// The split size: ceil(slider × count), held in [0, count].
    static int SplitAmount(float sliderValue, int count);
    /// Whether equipping `item` does something: an armour category, or a light not already in the light slot.
    bool EquipDoesSomething(const std::shared_ptr<SavableItem>& item) const;

    ItemConsumption& Consumption() { return m_State.consumption; }

private:
    void OnSlotPointerUp(const PointerEventData& data, const Ref<Slot>& slot);
    void OnInspectedHolderUpdated(const std::shared_ptr<ItemHolder>& holder);
    void OnSplitHolderUpdated(const std::shared_ptr<ItemHolder>& holder);
    ItemContainer* View(const std::string& name) const;
    Slot* SplitSlot() const;

    /// Run-time state, never copied from a template.
    struct State {
        Ref<Slot> inspectedSlot;
        std::shared_ptr<ItemHolder> inspectedHolder;
        int amountSplitted = 0;
        bool refreshSplitWhenTaken = false;
        std::vector<Ref<ItemContainer>> views;
        ItemConsumption consumption;
    } m_State;
};

} // namespace kindling
