/*
 * Keeps one panel in step with the anvil the player has opened. Opening arrives through the
 * inventory's OpenAnvil tryer, which drops the listeners on the previous anvil, sets up the two
 * item views with the new one's holders and listens to its progress and readiness; closing the
 * inventory ends that listening. The requirement text is rebuilt whole from the anvil's current
 * state, so its triggers carry no data and may come in any order.
 */
#include "crafting/anvil_gui.h"

#include "crafting/anvil.h"
#include "items/inventory_controller.h"
#include "items/slot.h"
#include "platform/data/field_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kindling {

namespace {
// Searches depth first, testing a child before its own descendants; the root itself is not tested.
// A matching name without an ItemContainer does not end the search.
ItemContainer* ViewOnDescendant(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name() == name) {
            if (ItemContainer* view = child->gameObject().GetComponent<ItemContainer>()) {
                return view;
            }
        }
        if (ItemContainer* view = ViewOnDescendant(*child, name)) {
            return view;
        }
    }
    return nullptr;
}
} // namespace

std::string AnvilGUI::ToHex(Color color) {
    auto channel = [](float v) {
        // NaN is replaced first because clamp would let it through and lround has no defined
        // result for it. A channel of 235/255 gives 235, written EB.
        const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        return static_cast<unsigned>(std::lround(clamped * 255.0f));
    };
    // Room for the hash sign, six digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

void AnvilGUI::Start() {
    if (ItemContainer* input = ViewOnDescendant(transform(), "Input")) {
        m_Runtime.inputContainer = Ref<ItemContainer>(input);
    }
    if (ItemContainer* result = ViewOnDescendant(transform(), "Result")) {
        m_Runtime.resultContainer = Ref<ItemContainer>(result);
    }
    // Converted once here, before the first text update; a later change to the colour fields does
    // not reach the text.
    m_Runtime.enoughHex = ToHex(m_HasEnoughColor);
    m_Runtime.notEnoughHex = ToHex(m_NotEnoughColor);
    if (Button* button = m_RepairButton.get()) {
        button->onClick.AddListener(*this, [this] { On_ButtonClicked(); });
    }
    if (InventoryController* inventory = InventoryController::Instance()) {
        inventory->State.AddChangeListener(Bind<&AnvilGUI::OnChanged_InventoryState>(this));
        inventory->OpenAnvil.SetTryer(Bind<&AnvilGUI::Try_OpenAnvil>(this));
        if (ItemContainer* view = inventory->GetItems("Inventory")) {
            m_Runtime.inventoryContainer = Ref<ItemContainer>(view);
            view->Slot_Refreshed.AddListener(Bind<&AnvilGUI::OnSlotRefreshed>(this));
        }
    }
    UpdateRequiredItemsList();
}

void AnvilGUI::OnDestroy() {
    Unbind();
}

bool AnvilGUI::Try_OpenAnvil(const Ref<Anvil>& anvil) {
    InventoryController* inventory = InventoryController::Instance();
    Anvil* target = anvil.get();
    // The state change is requested last, so a null anvil or an inventory already open is refused
    // without touching the state, and the present binding stays.
    if (!target || !inventory || !inventory->IsClosed() || !inventory->SetState.Try(ET::InventoryState::Anvil)) {
        return false;
    }
    // Must precede the assignment below: Unbind finds the listeners to remove through the stored
    // anvil.
    Unbind();
    m_Runtime.anvil = anvil;
    if (ItemContainer* input = m_Runtime.inputContainer.get()) {
        input->Setup(target->InputHolder.get());
    }
    if (ItemContainer* result = m_Runtime.resultContainer.get()) {
        result->Setup(target->ResultHolder.get());
    }
    target->RepairProgress.AddChangeListener(Bind<&AnvilGUI::OnProgressChanged>(this));
    target->InputItemReadyForRepair.AddChangeListener(Bind<&AnvilGUI::UpdateRequiredItemsList>(this));
    // Shows the new anvil's present values at once instead of waiting for its next change.
    OnProgressChanged();
    UpdateRequiredItemsList();
    return true;
}

void AnvilGUI::Unbind() {
    if (Anvil* anvil = m_Runtime.anvil.get()) {
        anvil->RepairProgress.RemoveChangeListener(Bind<&AnvilGUI::OnProgressChanged>(this));
        anvil->InputItemReadyForRepair.RemoveChangeListener(Bind<&AnvilGUI::UpdateRequiredItemsList>(this));
    }
    m_Runtime.anvil = {};
}

void AnvilGUI::OnProgressChanged() {
    if (Image* bar = m_ProgressBar.get(); bar && m_Runtime.anvil) {
        bar->SetFillAmount(m_Runtime.anvil->RepairProgress.Get());
    }
}

void AnvilGUI::On_ButtonClicked() {
    if (Anvil* anvil = m_Runtime.anvil.get()) {
        anvil->Repairing.TryStart();
    }
}

void AnvilGUI::OnChanged_InventoryState() {
    InventoryController* inventory = InventoryController::Instance();
    // A missing controller counts as closed.
    if (m_Runtime.anvil && (!inventory || inventory->IsClosed())) {
        Unbind();
    }
}

void AnvilGUI::OnSlotRefreshed(const Ref<Slot>&) {
    UpdateRequiredItemsList();
}

void AnvilGUI::UpdateRequiredItemsList() {
    Text* text = m_RequiredItemsText.get();
    if (!text) {
        return;
    }
    Anvil* anvil = m_Runtime.anvil.get();
    const ItemContainer* input = m_Runtime.inputContainer.get();
    // The first slot alone decides whether an item has been placed.
    const bool inputHoldsItem = input && !input->Slots().empty() && input->Slots().front() &&
                                input->Slots().front()->ItemHolder() && input->Slots().front()->ItemHolder()->HasItem();
    if (!anvil || !inputHoldsItem) {
        text->SetText(kPlaceItemText);
        return;
    }
    if (!anvil->InputItemReadyForRepair.Get()) {
        text->SetText(kNoRepairText);
        return;
    }
    std::string out = "Requires: \n";
    const auto& required = anvil->RequiredItems();
    const Recipe* recipe = anvil->InputItem().Recipe;
    for (size_t i = 0; i < required.size(); ++i) {
        // Both lists run in the recipe's order, so one index serves both. The stored name stands
        // in when there is no recipe or no display name.
        std::string name =
            recipe && i < recipe->RequiredItems().size() ? recipe->RequiredItems()[i].DisplayName() : std::string();
        if (name.empty()) {
            name = required[i].Name;
        }
        // With the default colours, an ingredient needing 3 is written in #FF0000 with 2 held and
        // in #FFEB04 with 3.
        out += "<color=" + (required[i].HasEnough() ? m_Runtime.enoughHex : m_Runtime.notEnoughHex) + ">" + name +
               " x " + std::to_string(required[i].Needs) + "</color> \n";
    }
    text->SetText(out);
}

} // namespace kindling
