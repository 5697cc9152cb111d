/*
 * Keeps one slot of a row selected and asks the player's hub to equip what that slot holds.
 * Clicks, digits, scrolling, the end of sleep and refreshes of the selected slot all lead to
 * TrySelectSlot, the one place that moves the selection, its scale and its frame. The ready flag
 * holds back refreshes and Update until C_SetUp has read the slots and built the frame.
 * Try_DestroyEquippedItem works on the hands first and on the view second.
 */
#include "items/hotbar.h"

#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "items/inventory_controller.h"
#include "items/slot.h"
#include "platform/engine/engine.h"
#include "platform/input/input_layer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kindling {

PlayerEventHandler* Hotbar::Player() const {
    return GameController::LocalPlayer();
}

void Hotbar::Start() {
    if (ItemContainer* view = m_HotbarContainer.get()) {
        view->Slot_Refreshed.AddListener(Bind<&Hotbar::OnSlotRefreshed>(this));
        view->Slot_PointerUp.AddListener(Bind<&Hotbar::OnSlotPointerUp>(this));
    }
    StartCoroutine(C_SetUp());
}

Routine Hotbar::C_SetUp() {
    // Until this wait is over the slot list is empty, so a TrySelectSlot call made earlier returns
    // without effect.
    co_await NextFrame{};
    if (PlayerEventHandler* player = Player()) {
        player->DestroyEquippedItem.SetTryer(Bind<&Hotbar::Try_DestroyEquippedItem>(this));
        player->Sleep.AddStopListener(Bind<&Hotbar::OnStop_Sleep>(this));
    }
    if (ItemContainer* view = m_HotbarContainer.get()) {
        m_State.slots = view->Slots();
    }
    GameObject& frame = Engine::Current().CreateGameObject("Frame");
    frame.transform().SetParent(&transform(), false);
    frame.AddComponent<RectTransform>();
    Image& image = frame.AddComponent<Image>();
    image.SetSprite(m_FrameSprite);
    image.SetColor(m_FrameColor);
    // The frame stays hidden until a selection succeeds, so a hotbar without slots never shows it.
    frame.SetActive(false);
    m_State.frame = Ref<Image>(&image);
    m_State.ready = true;
    TrySelectSlot(m_FirstSelected);
}

int Hotbar::SelectedIndex() const {
    for (size_t i = 0; i < m_State.slots.size(); ++i) {
        // The null check keeps an empty reference in the list from matching when nothing is
        // selected.
        if (m_State.slots[i] && m_State.slots[i] == m_State.selectedSlot) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Hotbar::TrySelectSlot(int index) {
    const int count = static_cast<int>(m_State.slots.size());
    if (count == 0) {
        return;
    }
    // An index out of range lands on the nearest end: with 6 slots, 9 becomes 5 and -1 becomes 0.
    index = index < 0 ? 0 : (index >= count ? count - 1 : index);
    Slot* slot = m_State.slots[static_cast<size_t>(index)].get();
    if (!slot) {
        return;
    }
    if (PlayerEventHandler* player = Player()) {
        // This runs before selectedSlot changes, so code that asks for SelectedSlot during the
        // attempt still gets the previous slot.
        player->ChangeEquippedItem.Try(slot->CurrentItem(), false);
    }
    if (Slot* previous = m_State.selectedSlot.get(); previous && previous != slot) {
        previous->transform().SetLocalScale(Vector3::one());
    }
    m_State.selectedSlot = Ref<Slot>(slot);
    // The scale is set from one rather than multiplied onto the current value, so selecting the
    // same slot again does not make it grow.
    slot->transform().SetLocalScale(Vector3::one() * m_SelectedSlotScale);
    if (Image* frame = m_State.frame.get()) {
        frame->gameObject().SetActive(true);
        frame->transform().SetParent(&slot->transform(), false);
        frame->transform().SetLocalPosition(Vector3::zero());
        auto* frameRect = frame->gameObject().GetComponent<RectTransform>();
        auto* slotRect = slot->gameObject().GetComponent<RectTransform>();
        if (frameRect && slotRect) {
            frameRect->SetSizeDelta(slotRect->sizeDelta());
        }
    }
}

void Hotbar::OnSlotRefreshed(const Ref<Slot>& slot) {
    if (m_State.ready && slot && slot == m_State.selectedSlot) {
        // Selecting the same index again equips whatever the slot holds now, so a swapped or
        // removed item reaches the hands.
        TrySelectSlot(SelectedIndex());
    }
}

void Hotbar::OnSlotPointerUp(const PointerEventData& data, const Ref<Slot>& slot) {
    if (!slot || slot == m_State.selectedSlot) {
        return;
    }
    const GameObject* pressed = data.pointerPress.get();
    const GameObject* under = data.pointerCurrentRaycast.get();
    const GameObject* own = &slot->gameObject();
    // Climbs through the parents, so a hit on a child such as an icon counts as a hit on the slot.
    // A null object gives false.
    auto within = [own](const GameObject* object) {
        for (const Transform* at = object ? &object->transform() : nullptr; at; at = at->parent()) {
            if (&at->gameObject() == own) {
                return true;
            }
        }
        return false;
    };
    // Press and release must both fall within this slot, so a drag from one slot to another
    // selects nothing.
    if (within(pressed) && within(under)) {
        for (size_t i = 0; i < m_State.slots.size(); ++i) {
            if (m_State.slots[i] == slot) {
                TrySelectSlot(static_cast<int>(i));
            }
        }
    }
}

void Hotbar::OnStop_Sleep() {
    TrySelectSlot(0);
}

std::string Hotbar::TypedText() {
    std::string text;
    // Codes 32 to 126 are the printable ASCII characters; the casts rely on KeyCode using the same
    // values for these keys.
    for (int code = 32; code < 127; ++code) {
        if (Input::GetKeyDown(static_cast<KeyCode>(code))) {
            text.push_back(static_cast<char>(code));
        }
    }
    return text;
}

void Hotbar::Update() {
    PlayerEventHandler* player = Player();
    if (!m_State.ready || (player && player->SelectBuildable.Active)) {
        return;
    }
    if (m_SelectByDigits) {
        const std::string typed = TypedText();
        int n = 0;
        const char* end = typed.data() + typed.size();
        // The whole text must be a number: "3" selects index 2, while "3a" stops parsing early and
        // is ignored. "0" gives -1, which is clamped to the first slot. The empty check is needed
        // because parsing empty text also stops at its end.
        if (!typed.empty() && std::from_chars(typed.data(), end, n).ptr == end) {
            // Subtracting 1 from the smallest int would overflow, so that value is passed on
            // unchanged and clamped like other negatives.
            TrySelectSlot(n == std::numeric_limits<int>::min() ? n : n - 1);
        }
    }
    const InventoryController* inventory = InventoryController::Instance();
    const int count = static_cast<int>(m_State.slots.size());
    if (m_EnableScrolling && player && count > 0 && (!inventory || inventory->IsClosed())) {
        const float v = player->ScrollValue.Get();
        const float threshold = m_ScrollThreeshold;
        const float sum = m_State.curScrollValue + v;
        // Clamping the sum to the threshold lets the test below detect arrival by near equality.
        // With a threshold of 0.3 and steps of 0.2, the second step reaches 0.4, is cut to 0.3 and
        // moves the selection.
        m_State.curScrollValue = sum < -threshold ? -threshold : (sum > threshold ? threshold : sum);
        const float side = v < 0.0f ? -threshold : threshold;
        if (v != 0.0f && std::fabs(m_State.curScrollValue - side) < std::numeric_limits<float>::epsilon()) {
            m_State.curScrollValue = 0.0f;
            // Adding count before the second modulo keeps the index from going negative: with 6
            // slots, one step back from 0 gives (-1 + 6) % 6 = 5.
            m_State.lastIndex = ((m_State.lastIndex + (v < 0.0f ? -1 : 1)) % count + count) % count;
            TrySelectSlot(m_State.lastIndex);
        }
    }
}

bool Hotbar::Try_DestroyEquippedItem() {
    PlayerEventHandler* player = Player();
    if (!player) {
        return false;
    }
    const std::shared_ptr<SavableItem> item = player->EquippedItem.Get();
    if (!item) {
        return false;
    }
    // The local shared pointer keeps the item alive after the hands let go of it, so the view can
    // still be searched for it.
    player->ChangeEquippedItem.Try(nullptr, true);
    ItemContainer* view = m_HotbarContainer.get();
    return view && view->TryRemoveItem(item);
}

} // namespace kindling
