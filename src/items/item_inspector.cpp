/*
 * Shows the item of a clicked slot in a window and carries out its consume, dismantle, drop, equip
 * and split actions. A pointer release on a slot leads to Inspect or Close; while a slot is
 * inspected, its holder's Updated message closes the window once the holder is empty, whichever
 * action emptied it. The split section keeps a ready-made share in its own slot, rebuilt by
 * UpdateSplitInfo. The units leave the inspected stack when a drag of that share begins, and
 * refreshSplitWhenTaken then holds back the rebuild until the share has left its slot.
 */
#include "items/item_inspector.h"

#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "frontend/message_displayer.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "items/slot.h"
#include "items/text_format.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/ui/event_system.h"
#include "rules/static_values.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kindling {
namespace {

using Strings = StaticValues::Strings;

// The part of each ingredient amount given back at full durability, before DismantleRefund adds
// its fixed one unit.
constexpr float DISMANTLE_SHARE = 0.6f;

void Show(Component* element, bool shown) {
    if (element) {
        element->gameObject().SetActive(shown);
    }
}

void SetText(Text* text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

/// current / default of the item's "Durability"; none when it has no such property.
bool DurabilityRatio(const SavableItem& item, float& ratio) {
    std::shared_ptr<ItemProperty::Value> durability;
    if (!item.FindPropertyValue(Strings::DURABILITY_PROPERTY, durability)) {
        return false;
    }
    ratio = durability->Float().Ratio();
    return true;
}

// A missing property gives nullopt, not a range of 0 to 0, so the effect stays unset.
std::optional<ConsumableEffects::RandomInt> Change(const SavableItem& item, std::string_view name) {
    std::shared_ptr<ItemProperty::Value> value;
    if (!item.FindPropertyValue(name, value)) {
        return std::nullopt;
    }
    return ConsumableEffects::RandomInt{value->RandomInt().m_Min, value->RandomInt().m_Max};
}

} // namespace

void ItemInspector::Start() {
    if (m_DropButton) {
        m_DropButton->onClick.Add(*this, [this] { On_DropClicked(); });
    }
    if (m_ConsumeButton) {
        m_ConsumeButton->onClick.Add(*this, [this] { On_ConsumeClicked(); });
    }
    if (m_DismantleButton) {
        m_DismantleButton->onClick.Add(*this, [this] { On_DismantleClicked(); });
    }
    if (m_EquipButton) {
        m_EquipButton->onClick.Add(*this, [this] { On_EquipClicked(); });
    }
    if (m_SplitSlider) {
        m_SplitSlider->onValueChanged.Add(*this, [this](float) { UpdateSplitInfo(); });
    }
    InventoryController* inventory = InventoryController::Instance();
    if (inventory) {
        // The views are kept for two uses: their slots' pointer releases drive the window, and
        // View searches them for the equipment slots.
        for (const Ref<ItemContainer>& view : inventory->AllCollections()) {
            if (view) {
                m_State.views.push_back(view);
                view->Slot_PointerUp.AddListener(Bind<&ItemInspector::OnSlotPointerUp>(this));
            }
        }
    }
    if (ItemContainer* split = m_SplitContainer.get()) {
        // Setup comes before the lines below, which ask the view for its slot and that slot's
        // holder. The Updated listener is bound to the holder found at this moment.
        if (inventory && inventory->SplitItemLoot) {
            split->Setup(inventory->SplitItemLoot.get());
        } else {
            Log::Error("ItemInspector '" + gameObject().name() +
                       "': no inventory controller with a split collection for the view \"Splitted Item\"");
        }
        split->Slot_BeginDrag.AddListener(Bind<&ItemInspector::OnSplitItemDragged>(this));
        if (Slot* slot = SplitSlot(); slot && slot->ItemHolder()) {
            slot->ItemHolder()->Updated.AddListener(Bind<&ItemInspector::OnSplitHolderUpdated>(this));
        }
    }
    // Starts with the window hidden, the split section off and no share in the split slot.
    Close();
}

// Reads the slot anew on each call, so the actions work on what it holds now and not on what was
// there when the window opened.
std::shared_ptr<SavableItem> ItemInspector::InspectedItem() const {
    Slot* slot = m_State.inspectedSlot.get();
    return slot ? slot->CurrentItem() : nullptr;
}

// The category list must be exactly this one name; a view that takes two categories is found by
// its own name only. The first match wins.
ItemContainer* ItemInspector::View(const std::string& name) const {
    for (const Ref<ItemContainer>& view : m_State.views) {
        // An equipment view is found by its name or by the one category its slots take.
        if (view && (view->Name() == name || view->m_RequiredCategories == std::vector<std::string>{name})) {
            return view.get();
        }
    }
    return nullptr;
}

Slot* ItemInspector::SplitSlot() const {
    ItemContainer* split = m_SplitContainer.get();
    return split && !split->Slots().empty() ? split->Slots().front().get() : nullptr;
}

// A release that does not qualify closes the window, including one on an empty slot or on the
// split slot. Without an event system the selection test passes, so the window still works.
void ItemInspector::OnSlotPointerUp(const PointerEventData&, const Ref<Slot>& slot) {
    InventoryController* inventory = InventoryController::Instance();
    auto* events = Engine::Current().TryGetSystem<EventSystem>();
    const bool open = inventory && !inventory->IsClosed();
    const bool selected = !events || (slot && events->currentSelectedGameObject() == &slot->gameObject());
    if (open && slot && slot->HasItem() && selected && slot.get() != SplitSlot()) {
        Inspect(*slot);
    } else {
        Close();
    }
}

void ItemInspector::Inspect(Slot& slot) {
    if (!slot.HasItem() || &slot == SplitSlot()) {
        return;
    }
    // Drops the listener on the previously inspected holder; otherwise that holder running empty
    // would close the window of the new item.
    Close();
    m_State.inspectedSlot = Ref<Slot>(&slot);
    // The holder is kept beside the slot so that Close removes its listener from the very object
    // it was added to.
    m_State.inspectedHolder = slot.ItemHolder();
    m_State.inspectedHolder->Updated.AddListener(Bind<&ItemInspector::OnInspectedHolderUpdated>(this));
    if (GameObject* window = m_Window.get()) {
        window->SetActive(true);
    }
    ShowInfo(slot.CurrentItem());
}

void ItemInspector::Close() {
    if (m_State.inspectedHolder) {
        m_State.inspectedHolder->Updated.RemoveListener(Bind<&ItemInspector::OnInspectedHolderUpdated>(this));
    }
    m_State.inspectedHolder.reset();
    m_State.inspectedSlot = Ref<Slot>();
    if (GameObject* window = m_Window.get()) {
        window->SetActive(false);
    }
    // Runs after the slot is cleared: InspectedItem is then null, which turns the split section
    // off and, unless a share is being dragged, empties the split slot.
    UpdateSplitInfo();
}

void ItemInspector::OnInspectedHolderUpdated(const std::shared_ptr<ItemHolder>& holder) {
    // Only an empty holder closes the window, so consuming one unit of several leaves it open.
    if (!holder || !holder->HasItem()) {
        Close();
    }
}

void ItemInspector::ShowInfo(const std::shared_ptr<SavableItem>& item) {
    if (!item || !item->ItemData()) {
        return;
    }
    const ItemData& data = *item->ItemData();
    const std::string displayName = data.DisplayName();
    SetText(m_ItemName.get(), displayName.empty() ? data.Name() : displayName);
    // The count guards the indices 0 and 1. Missing descriptions are written as empty text, so
    // those of the item shown before do not linger.
    const size_t descriptions = data.DescriptionKeys().size();
    SetText(m_MainDescription.get(), descriptions >= 1 ? item->GetDescription(0) : std::string());
    SetText(m_SecondaryDescription.get(), descriptions >= 2 ? item->GetDescription(1) : std::string());
    if (Image* icon = m_Icon.get()) {
        icon->SetSprite(data.Icon());
    }
    if (Image* bar = m_DurabilityBar.get()) {
        float ratio = 0.0f;
        const bool shown = DurabilityRatio(*item, ratio);
        Show(bar, shown);
        bar->SetFillAmount(shown ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f);
    }
    std::shared_ptr<ItemProperty::Value> magazine;
    std::string magazineText;
    if (item->FindPropertyValue("Magazine", magazine)) {
        FormatIndexed("{0} / {1}",
                      {std::to_string(magazine->IntRange().Current()), std::to_string(magazine->IntRange().m_Max)},
                      magazineText);
        magazineText = "Magazine: " + magazineText;
    }
    SetText(m_Magazine.get(), magazineText);
    Show(m_ConsumeButton.get(), item->HasProperty(Strings::CAN_CONSUME_PROPERTY));
    // Durability is required as well because the refund is scaled by it; On_DismantleClicked tests
    // the same two properties.
    Show(m_DismantleButton.get(),
         item->HasProperty(Strings::CAN_DISMANTLE_PROPERTY) && item->HasProperty(Strings::DURABILITY_PROPERTY));
    Show(m_EquipButton.get(), EquipDoesSomething(item));
    // Called directly so that the split slot is filled even without a slider; UpdateSplitInfo then
    // assumes 0.5, the value the slider is reset to below.
    UpdateSplitInfo();
    if (Slider* slider = m_SplitSlider.get()) {
        slider->SetValue(0.5f);
    }
}

// False for an item already in the view's first slot, where equipping would swap it with itself.
// On_EquipClicked asks again before it acts.
bool ItemInspector::EquipDoesSomething(const std::shared_ptr<SavableItem>& item) const {
    if (!item || !item->ItemData()) {
        return false;
    }
    const std::string& category = item->ItemData()->Category();
    if (category == "Light Equipment") {
        ItemContainer* light = View("Light Equipment");
        if (!light || light->Slots().empty()) {
            return false;
        }
        Slot* slot = light->Slots().front().get();
        return slot && slot->CurrentItem() != item;
    }
    // Only the views that exist can take the item; legs and feet have none in this game, so no button for them.
    if (category == "Head Equipment" || category == "Torso Equipment") {
        ItemContainer* view = View(category);
        return view && !view->Slots().empty() && view->Slots().front()->CurrentItem() != item;
    }
    return false;
}

void ItemInspector::On_ConsumeClicked() {
    Slot* slot = m_State.inspectedSlot.get();
    std::shared_ptr<SavableItem> item = InspectedItem();
    PlayerEventHandler* player = GameController::LocalPlayer();
    if (!slot || !item || !player || !item->HasProperty(Strings::CAN_CONSUME_PROPERTY)) {
        return;
    }
    ConsumableEffects effects;
    effects.thirstChange = Change(*item, Strings::THIRST_PROPERTY);
    effects.hungerChange = Change(*item, Strings::HUNGER_PROPERTY);
    effects.healthChange = Change(*item, Strings::HEALTH_PROPERTY);
    std::shared_ptr<ItemProperty::Value> sound;
    if (item->FindPropertyValue(Strings::CONSUME_SOUND_PROPERTY, sound)) {
        effects.consumeSound = sound->Sound();
    }
    m_State.consumption.m_ConsumeVolume = m_ConsumeVolume;
    // A unit is used up only when Consume reports success. Taking the last one empties the holder,
    // which closes the window through its Updated message.
    if (m_State.consumption.Consume(*player, effects)) {
        slot->ItemHolder()->RemoveFromStack(1);
    }
}

// Full durability and an amount of 10 give 10 * 1 * 0.6 = 6, plus 1 = 7; half durability and 4
// give 1.2, rounded to 1, plus 1 = 2. A non-finite ratio counts as 0, so the result is at least 1.
int ItemInspector::DismantleRefund(int ingredientAmount, float durabilityRatio) {
    const float ratio = std::isfinite(durabilityRatio) ? std::clamp(durabilityRatio, 0.0f, 1.0f) : 0.0f;
    // The default rounding mode rounds halves to the even neighbour.
    const float share = std::nearbyint(static_cast<float>(std::max(ingredientAmount, 0)) * ratio * DISMANTLE_SHARE);
    return static_cast<int>(share) + 1;
}

void ItemInspector::On_DismantleClicked() {
    Slot* slot = m_State.inspectedSlot.get();
    const std::shared_ptr<SavableItem> item = InspectedItem();
    InventoryController* inventory = InventoryController::Instance();
    if (!slot || !item || !inventory) {
        return;
    }
    float ratio = 0.0f;
    // Checked before the item is taken: an item that cannot be dismantled stays where it is.
    if (!item->HasProperty(Strings::CAN_DISMANTLE_PROPERTY) || !DurabilityRatio(*item, ratio)) {
        Log::Warning("ItemInspector: \"" + item->Name() + "\" cannot be dismantled (it needs \"" +
                     std::string(Strings::CAN_DISMANTLE_PROPERTY) + "\" and \"" +
                     std::string(Strings::DURABILITY_PROPERTY) + "\")");
        return;
    }
    const int units = std::max(item->CurrentInStack(), 1);
    const std::string name = item->Name();
    const Recipe recipe = item->ItemData()->Recipe();
    // The item goes before the ingredients come, so its slot is free to take some of them. This
    // also closes the window, so the code below uses only the values read above.
    slot->ItemHolder()->SetItem(nullptr);
    const std::shared_ptr<ItemDatabase>& database = inventory->Database();
    for (const RequiredItem& ingredient : recipe.RequiredItems()) {
        std::shared_ptr<ItemData> data;
        if (!database || !database->FindItemByName(ingredient.Name(), data)) {
            Log::Warning("ItemInspector: the ingredient \"" + ingredient.Name() + "\" of \"" + name +
                         "\" is not in the item database; nothing given back for it");
            continue;
        }
        // Every unit of the stack gives its share back.
        int remaining = DismantleRefund(ingredient.Amount(), ratio) * units;
        // Hands the refund out in stacks: 21 units with a stack size of 10 become 10, 10 and 1.
        // The lower bound of 1 on the batch keeps a stack size of 0 from looping forever.
        while (remaining > 0) {
            const int batch = std::min(remaining, std::max(data->StackSize(), 1));
            inventory->AddSavableItemToPlayer(MakeItem(data, batch));
            remaining -= batch;
        }
    }
    if (MessageDisplayer* displayer = MessageDisplayer::Instance()) {
        std::string message;
        FormatIndexed("<color=yellow>{0}</color> has been dismantled", {name}, message);
        displayer->PushMessage(message, Color::clear(), 16.0f);
    }
}

void ItemInspector::On_DropClicked() {
    Slot* slot = m_State.inspectedSlot.get();
    const std::shared_ptr<SavableItem> item = InspectedItem();
    InventoryController* inventory = InventoryController::Instance();
    if (!slot || !item || !inventory) {
        return;
    }
    PlayerEventHandler* player = GameController::LocalPlayer();
    // An item in the player's hands is put away before the drop. The outcome is not checked; the
    // drop is tried either way.
    if (player && player->EquippedItem.Get() == item) {
        player->ChangeEquippedItem.Try(nullptr, true);
    }
    if (inventory->Try_DropItem(item, slot)) {
        // Clears the selection only after a successful drop, so the emptied slot does not stay
        // selected.
        if (auto* events = Engine::Current().TryGetSystem<EventSystem>()) {
            events->SetSelectedGameObject(nullptr);
        }
    }
}

void ItemInspector::On_EquipClicked() {
    Slot* slot = m_State.inspectedSlot.get();
    const std::shared_ptr<SavableItem> item = InspectedItem();
    if (!slot || !item || !EquipDoesSomething(item)) {
        return;
    }
    const std::string& category = item->ItemData()->Category();
    ItemContainer* view = View(category);
    if (!view || view->Slots().empty()) {
        return;
    }
    // Whatever the equipment slot held comes back into the inspected slot. If it held nothing, the
    // inspected holder is now empty and the window closes.
    CollectionUtils::SwapItem(*slot, *view->Slots().front());
}

// Rounds up, so a slider slightly above 0 already splits off one unit: 0.5 of 5 is 2.5 and gives
// 3. A value of 0 gives none and 1 gives the whole stack.
int ItemInspector::SplitAmount(float sliderValue, int count) {
    if (count <= 0 || !std::isfinite(sliderValue)) {
        return 0;
    }
    const float value = std::clamp(sliderValue, 0.0f, 1.0f);
    return std::clamp(static_cast<int>(std::ceil(value * static_cast<float>(count))), 0, count);
}

void ItemInspector::UpdateSplitInfo() {
    const std::shared_ptr<SavableItem> item = InspectedItem();
    Slot* splitSlot = SplitSlot();
    // A single unit cannot be split, so the section shows from a count of 2.
    const bool active = item && item->CurrentInStack() > 1;
    ToggleSplitSection(active);
    m_State.amountSplitted =
        active ? SplitAmount(m_SplitSlider ? m_SplitSlider->value() : 0.5f, item->CurrentInStack()) : 0;
    // While a dragged share has yet to leave the split slot, its content must stay as it is;
    // OnSplitHolderUpdated calls again once the slot is empty.
    if (!splitSlot || !splitSlot->ItemHolder() || m_State.refreshSplitWhenTaken) {
        return;
    }
    // The split-off share carries the stack's own property values (wear, charge), never the definition's defaults.
    splitSlot->ItemHolder()->SetItem(
        m_State.amountSplitted > 0 ? MakeItem(item->ItemData(), m_State.amountSplitted, &item->CurrentPropertyValues())
                                   : nullptr);
}

// Works through the canvas group instead of deactivating the object: the hidden section stays
// active but is transparent and lets pointer events through.
void ItemInspector::ToggleSplitSection(bool activate) {
    if (CanvasGroup* group = m_SplitSectionCG.get()) {
        group->SetAlpha(activate ? 1.0f : 0.0f);
        group->SetInteractable(activate);
        group->SetBlocksRaycasts(activate);
    }
}

void ItemInspector::OnSplitItemDragged(const PointerEventData&, const Ref<Slot>&, const Ref<ItemContainer>&) {
    Slot* inspected = m_State.inspectedSlot.get();
    Slot* splitSlot = SplitSlot();
    if (!inspected || !inspected->ItemHolder() || !splitSlot) {
        return;
    }
    const std::shared_ptr<SavableItem> stack = inspected->CurrentItem();
    const std::shared_ptr<SavableItem> share = splitSlot->CurrentItem();
    // The stack may have changed since the split section was drawn: take only what it holds now, and make the
    // dragged share exactly that many units, so a split never creates units.
    const int taken = stack ? std::min(m_State.amountSplitted, stack->CurrentInStack()) : 0;
    // If 6 units were split off but the stack has since shrunk to 4, the share is cut to 4 and the
    // stack is used up. With nothing left to take, the share is removed.
    if (share) {
        if (taken > 0) {
            share->SetCurrentInStack(taken);
        } else {
            splitSlot->ItemHolder()->SetItem(nullptr);
        }
    }
    if (taken <= 0) {
        return;
    }
    // The drag takes the share out of the split slot; the section is redrawn once it has, so the drag never
    // carries a freshly made share instead of the one whose units came off the stack.
    m_State.refreshSplitWhenTaken = splitSlot->HasItem();
    // The flag must be set before the stack shrinks. Emptying the inspected holder runs Close and
    // so UpdateSplitInfo, which would otherwise clear the share from under the drag.
    if (taken >= stack->CurrentInStack()) {
        inspected->ItemHolder()->SetItem(nullptr);
    } else {
        inspected->ItemHolder()->RemoveFromStack(taken);
    }
    // With no share in the split slot there is no departure to wait for, so the section is redrawn
    // at once.
    if (!m_State.refreshSplitWhenTaken) {
        UpdateSplitInfo();
    }
}

void ItemInspector::OnSplitHolderUpdated(const std::shared_ptr<ItemHolder>& holder) {
    if (m_State.refreshSplitWhenTaken && holder && !holder->HasItem()) {
        // Cleared first, because UpdateSplitInfo leaves the split slot alone while the flag is
        // set. The SetItem in there sends Updated to this method again, and the cleared flag ends
        // that round.
        m_State.refreshSplitWhenTaken = false;
        UpdateSplitInfo();
    }
}

} // namespace kindling
