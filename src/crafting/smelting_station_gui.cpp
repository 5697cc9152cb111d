/*
 * Connects a panel to whichever station is being opened. Start makes the panel the handler of the
 * furnace or campfire open request, chosen by m_Type. An accepted request binds it to the
 * station's burning and progress values and points the item views at the station's collections.
 * Closing the inventory or opening a station drops the previous binding through Unbind, so the
 * panel listens to one station at a time.
 */
#include "crafting/smelting_station_gui.h"

#include "items/inventory_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace kindling {

namespace {

// Searches depth first below the root, which is not tested itself. A child with the right name but
// no ItemContainer does not end the search; its own children are tried next. The first match in
// child order wins, and null means there is none.
ItemContainer* ViewNamed(const Transform& root, std::string_view name) {
    for (const Transform* child : root.children()) {
        if (child->gameObject().name() == name) {
            if (ItemContainer* view = child->gameObject().GetComponent<ItemContainer>()) {
                return view;
            }
        }
        if (ItemContainer* found = ViewNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void SmeltingStationGUI::Awake() {
    // A view that is not found stays null and is skipped when a station is opened.
    m_Run.input = ViewNamed(transform(), "Input");
    m_Run.fuel = ViewNamed(transform(), "Fuel");
}

void SmeltingStationGUI::Start() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return;
    }
    // A reference, so the handler is set on the inventory's own channel.
    Attempt<Ref<SmeltingStation>>& open =
        m_Type == SmeltingStationType::Furnace ? inventory->OpenFurnace : inventory->OpenCampfire;
    open.SetTryer({this, &SmeltingStationGUI::Try_OpenSmeltingStation});
    inventory->State.AddChangeListener({this, &SmeltingStationGUI::OnChanged_InventoryState});
}

bool SmeltingStationGUI::Try_OpenSmeltingStation(const Ref<SmeltingStation>& station) {
    InventoryController* inventory = InventoryController::Instance();
    SmeltingStation* live = station.get();
    if (!inventory || !live || !inventory->IsClosed()) {
        return false;
    }
    const ET::InventoryState state =
        m_Type == SmeltingStationType::Furnace ? ET::InventoryState::Furnace : ET::InventoryState::Campfire;
    // Asked before anything is bound, so a refusal leaves the panel's binding as it was.
    if (!inventory->SetState.Try(state)) {
        return false;
    }
    // Must run before the new station is stored, because Unbind removes the listeners from the
    // station currently held.
    Unbind();
    m_Run.station = live;
    live->IsBurning.AddChangeListener({this, &SmeltingStationGUI::OnChanged_StationBurning});
    live->Progress.AddChangeListener({this, &SmeltingStationGUI::OnChanged_Progress});
    // The station may have been burning before the panel opened, so the bar is set once by hand:
    // at a progress of 0.4 it starts at 0.4 instead of waiting for the next change.
    OnChanged_Progress();
    if (ItemContainer* input = m_Run.input.get()) {
        input->Setup(live->InputSlot.get());
    }
    if (ItemContainer* fuel = m_Run.fuel.get()) {
        fuel->Setup(live->FuelSlot.get());
    }
    if (ItemContainer* output = m_LootContainer.get()) {
        output->Setup(live->LootSlots.get());
    }
    IsBurning.Set(live->IsBurning.Get());
    return true;
}

void SmeltingStationGUI::OnChanged_Progress() {
    const SmeltingStation* station = m_Run.station.get();
    if (Image* bar = m_ProgressBar.get(); bar && station) {
        bar->SetFillAmount(station->Progress.Get());
    }
}

void SmeltingStationGUI::OnChanged_StationBurning() {
    if (const SmeltingStation* station = m_Run.station.get()) {
        IsBurning.Set(station->IsBurning.Get());
    }
}

void SmeltingStationGUI::OnChanged_InventoryState() {
    const InventoryController* inventory = InventoryController::Instance();
    // Changes between open states keep the binding; only a closed inventory releases the station,
    // which goes on burning by itself.
    if (m_Run.station && inventory && inventory->IsClosed()) {
        Unbind();
    }
}

void SmeltingStationGUI::Unbind() {
    if (SmeltingStation* station = m_Run.station.get()) {
        // These pairs must mirror the listeners added in Try_OpenSmeltingStation; one left behind
        // would keep reporting an old station's changes to this panel.
        station->IsBurning.RemoveChangeListener({this, &SmeltingStationGUI::OnChanged_StationBurning});
        station->Progress.RemoveChangeListener({this, &SmeltingStationGUI::OnChanged_Progress});
    }
    m_Run.station = nullptr;
}

} // namespace kindling
