#pragma once

#include "items/item_container.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/color.h"
#include "platform/ui/pointer_events.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class Image;
class PlayerEventHandler;
class Slot;

/// The row of quick slots under the view "Hotbar": the selected slot decides what the hands hold, through the hub's
/// ChangeEquippedItem. Digit keys and the scroll value select slots; the hotbar is also where a broken or used-up
/// item in the hands is removed from (the tryer of DestroyEquippedItem).
///
/// Lifecycle: Start listens to the view; one frame later it installs the tryer, makes the selection frame and
/// selects m_FirstSelected; Update reads digits and scrolling.
class Hotbar : public Component {
public:
    int m_FirstSelected = 0;
    bool m_EnableScrolling = true;
    float m_ScrollThreeshold = 0.3f;
    bool m_SelectByDigits = true;
    float m_SelectedSlotScale = 1.0f;
    Color m_FrameColor = Color(0.0f, 1.0f, 1.0f, 1.0f);
    std::string m_FrameSprite;
    /// The view "Hotbar".
    Ref<ItemContainer> m_HotbarContainer;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_FirstSelected", &Hotbar::m_FirstSelected)
            .Field("m_EnableScrolling", &Hotbar::m_EnableScrolling)
            .Field("m_ScrollThreeshold", &Hotbar::m_ScrollThreeshold)
            .Field("m_SelectByDigits", &Hotbar::m_SelectByDigits)
            .Field("m_SelectedSlotScale", &Hotbar::m_SelectedSlotScale)
            .Field("m_FrameColor", &Hotbar::m_FrameColor)
            .Field("m_FrameSprite", &Hotbar::m_FrameSprite)
            .Field("m_HotbarContainer", &Hotbar::m_HotbarContainer);
    }

    void Start() override;
    void Update() override;

    /// Clamps the index into the slots and tries to equip that slot's item (none for an empty slot); the selection
    /// moves whatever the attempt decides. An empty hotbar selects nothing.
    void TrySelectSlot(int index);
    /// Unequips the item in the hands at once and removes it from the hotbar; false when the hotbar did not hold it.
    /// The item is unequipped also then, since a broken item never stays in the hands.
    bool Try_DestroyEquippedItem();

    Slot* SelectedSlot() const { return m_State.selectedSlot.get(); }
    /// The selected slot's index; -1 with none.
    int SelectedIndex() const;
    const std::vector<Ref<Slot>>& HotbarSlots() const { return m_State.slots; }

    /// The text typed this frame: the printable keys that went down, in key order ("3").
    static std::string TypedText();

private:
    Routine C_SetUp();
    void OnSlotRefreshed(const Ref<Slot>& slot);
    void OnSlotPointerUp(const PointerEventData& data, const Ref<Slot>& slot);
    void OnStop_Sleep();
    PlayerEventHandler* Player() const;

    /// Run-time state, never copied from a template.
    struct State {
        std::vector<Ref<Slot>> slots;
        Ref<Slot> selectedSlot;
        Ref<Image> frame;
        int lastIndex = 0;
        float curScrollValue = 0.0f;
        bool ready = false;
    } m_State;
};

} // namespace kindling
