/*
 * Keeps an ammunition panel in step with the equipped item by turning hotbar and player events
 * into one delayed redraw. An event may first replace selectedItem, then goes through Refresh,
 * which either starts C_Refresh or leaves a note for OnEnable. The routine reads the item and the
 * inventory after its wait, so several quick events all draw the newest state. Inventory state
 * changes skip the delay and only switch the window on or off.
 */
#include "frontend/equipped_info.h"

#include "items/inventory_controller.h"
#include "items/item_container.h"
#include "items/savable_item.h"
#include "items/slot.h"
#include "platform/ui/text.h"
#include "rules/static_values.h"

namespace kindling {

void EquippedInfo::Start() {
    InventoryController* inventory = InventoryController::Instance();
    m_Runtime.inventory = Ref<InventoryController>(inventory);
    if (inventory) {
        if (ItemContainer* hotbar = inventory->GetItems("Hotbar")) {
            m_Runtime.hotbar = Ref<ItemContainer>(hotbar);
            hotbar->Slot_Refreshed.AddListener(Bind<&EquippedInfo::On_Slot_Refreshed>(this));
        }
        inventory->State.AddChangeListener(Bind<&EquippedInfo::OnChange_InventoryState>(this));
    }
    if (PlayerEventHandler* player = Player()) {
        // These four events bring no item along, so they redraw with the current selection;
        // ChangeEquippedItem has its own listener because it also replaces that selection.
        auto refresh = Callback<void()>(*this, [this] { UpdateEquippedInfo(); });
        player->AttackOnce.AddListener(refresh);
        player->AttackContinuously.AddListener(refresh);
        player->Reload.AddListener(refresh);
        player->InteractOnce.AddListener(refresh);
        player->ChangeEquippedItem.AddListener(Bind<&EquippedInfo::OnChangeEquippedItem>(this));
    }
}

void EquippedInfo::OnEnable() {
    if (m_Runtime.refreshWhenShown) {
        Refresh();
    }
}

void EquippedInfo::Refresh() {
    // Assigning the flag on each call also clears it once the panel is visible, so a later
    // OnEnable does not repeat a refresh that has already started.
    m_Runtime.refreshWhenShown = !gameObject().activeInHierarchy();
    if (!m_Runtime.refreshWhenShown) {
        StartCoroutine(C_Refresh());
    }
}

void EquippedInfo::OnDestroy() {
    if (ItemContainer* hotbar = m_Runtime.hotbar.get()) {
        hotbar->Slot_Refreshed.RemoveListener(Bind<&EquippedInfo::On_Slot_Refreshed>(this));
    }
}

bool EquippedInfo::ShowsAmmo() const {
    // Having the ammo type property is what makes an item qualify; an empty selection, an
    // uninitialized item or one without the property keeps the panel hidden.
    return m_Runtime.selectedItem && m_Runtime.selectedItem->Initialized() &&
           m_Runtime.selectedItem->HasProperty(StaticValues::Strings::AMMO_TYPE_PROPERTY);
}

void EquippedInfo::SetShown(bool shown) {
    if (GameObject* window = m_EquippedInfoWindow.get()) {
        window->SetActive(shown);
    }
}

void EquippedInfo::On_Slot_Refreshed(const Ref<Slot>& slot) {
    // Items are compared by identity, so a different item of the same kind does not match. The
    // check on selectedItem keeps an empty slot from matching an empty selection.
    if (Slot* s = slot.get(); s && m_Runtime.selectedItem && s->CurrentItem() == m_Runtime.selectedItem) {
        UpdateEquippedInfo(s);
    }
}

void EquippedInfo::UpdateEquippedInfo(Slot* slot) {
    // A null slot leaves the selection as it is and only redraws.
    if (slot) {
        m_Runtime.selectedItem = slot->CurrentItem();
    }
    Refresh();
}

void EquippedInfo::UpdateEquippedInfo() {
    Refresh();
}

void EquippedInfo::UpdateEquippedInfo(const std::shared_ptr<SavableItem>& item, bool) {
    m_Runtime.selectedItem = item;
    Refresh();
}

void EquippedInfo::OnChangeEquippedItem(const std::shared_ptr<SavableItem>& item, const bool& instantly) {
    UpdateEquippedInfo(item, instantly);
}

Routine EquippedInfo::C_Refresh() {
    co_await WaitForSeconds{0.1f};
    InventoryController* inventory = m_Runtime.inventory.get();
    const bool closed = !inventory || inventory->IsClosed();
    if (!ShowsAmmo() || !closed) {
        SetShown(false);
        co_return;
    }
    SetShown(true);
    // The dereference relies on ShowsAmmo having just returned true, which requires a non-null
    // item; nothing suspends the routine in between.
    const SavableItem& item = *m_Runtime.selectedItem;
    if (Text* name = m_EquippedItemName.get()) {
        name->SetText(item.Name());
    }
    if (Text* ammo = m_AmmoInfo.get()) {
        const auto clip = item.GetPropertyValue(StaticValues::Strings::CURRENT_CLIP_PROPERTY);
        const auto type = item.GetPropertyValue(StaticValues::Strings::AMMO_TYPE_PROPERTY);
        // The text of the ammo type property is the key for counting what is carried. With 7 in
        // the clip and 24 matching items the panel reads "7/24"; a missing clip property shows 0
        // before the slash.
        const int carried = inventory && type ? inventory->GetItemCount(type->String()) : 0;
        ammo->SetText(std::to_string(clip ? clip->Int().m_Current : 0) + "/" + std::to_string(carried));
    }
}

void EquippedInfo::OnChange_InventoryState() {
    InventoryController* inventory = m_Runtime.inventory.get();
    if (!inventory) {
        return;
    }
    if (inventory->IsClosed()) {
        SetShown(ShowsAmmo());
    } else if (inventory->isActiveAndEnabled()) {
        SetShown(false);
    }
}

} // namespace kindling
