/*
 * Runs the crafting menu from the choice of a tab to the placing of an order. A pressed tab
 * changes the GUI's SelectedCategory, and the list then filters its recipe slots by that tab and
 * by the current processor's location. A slot's PointerUp puts its recipe in the inspector, whose
 * craft button sends an order that the GUI passes to the current processor. That processor's ticks
 * come back through the GUI to refresh the queue rows and the inspected recipe. When no processor
 * is open, the player's own one takes its place.
 */
#include "crafting/crafting_menu.h"

#include "crafting/crafting_holder.h"
#include "crafting/crafting_processor.h"
#include "crafting/ingredients.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <limits>

namespace kindling {

// ---- tabs ----

bool CraftingCategoryButton::HasCategory(std::string_view categoryName) const {
    return std::find(m_CorrespondingCategories.begin(), m_CorrespondingCategories.end(), categoryName) !=
           m_CorrespondingCategories.end();
}

void CraftingCategoryButton::Start() {
    if (Button* button = GetComponent<Button>()) {
        button->onClick.AddListener(*this, [this] { Press(); });
    }
}

void CraftingCategoryButton::Press() {
    // Sends itself along, so that one listener can serve all the tabs.
    Selected.Send(Ref<CraftingCategoryButton>(this));
}

// ---- recipe list ----

void CraftingListHandler::Start() {
    // The slots must exist before the category is applied below, which switches them on or off.
    GenerateRecipes();
    if (CraftingGUI* gui = m_CraftingGUI.get(); gui && !m_Runtime.listening) {
        m_Runtime.listening = true;
        gui->SelectedCategory.AddChangeListener(Bind<&CraftingListHandler::OnChanged_Category>(this));
        // Applies the present selection at once, since the GUI may have set it before this list
        // was listening.
        OnChanged_Category();
    }
}

void CraftingListHandler::GenerateRecipes() {
    if (m_Runtime.generated) {
        return;
    }
    // Set before the checks, so a failed attempt is logged once and not repeated.
    m_Runtime.generated = true;
    RecipeSlot* model = m_RecipeTemplate.get();
    GameObject* list = m_ListTransform.get();
    const std::shared_ptr<ItemDatabase> database = LiveItemDatabase();
    if (!model || !list || !database) {
        Log::Error("The recipe list \"" + gameObject().name() + "\" has no template, list or item database");
        return;
    }
    // The template is made active before it is copied, and destroyed after the loop. That is also
    // why the generation can run just once.
    model->gameObject().SetActive(true);
    for (const ItemCategory& category : database->m_Categories) {
        RecipeListHolder holder{category.m_Name, {}};
        for (const std::shared_ptr<ItemData>& item : category.m_Items) {
            if (!item || !item->IsCraftable()) {
                continue;
            }
            GameObject& entry = Engine::Current().Instantiate(model->gameObject(), &list->transform());
            entry.SetName("Recipe Slot (" + item->m_Name + ")");
            RecipeSlot* slot = entry.GetComponent<RecipeSlot>();
            slot->ShowRecipeForItem(item);
            if (CraftingGUI* gui = m_CraftingGUI.get(); gui && gui->m_CraftingInspector) {
                // The slot reports straight to the inspector reached through the GUI. Without a
                // GUI or inspector the slots are still created, but nothing is inspected.
                slot->PointerUp.AddListener(Bind<&CraftingInspector::InspectRecipe>(gui->m_CraftingInspector.get()));
            }
            holder.m_Recipes.emplace_back(slot);
        }
        m_Runtime.recipesByCategory.push_back(std::move(holder));
    }
    Engine::Current().Destroy(model->gameObject());
    RecipesGenerated.Send();
}

void CraftingListHandler::OnChanged_Category() {
    const CraftingGUI* gui = m_CraftingGUI.get();
    const CraftingCategoryButton* tab = gui ? gui->SelectedCategory.Get().get() : nullptr;
    const CraftingProcessor* processor = gui ? gui->CurrentCraftingProcessor() : nullptr;
    // With no processor at all, the list is filtered as for crafting by hand.
    const CraftingLocation place = processor ? processor->CraftingLocation : CraftingLocation::Player;
    for (RecipeListHolder& holder : m_Runtime.recipesByCategory) {
        // Holders that do not match are called too, with false, so that the recipes of the
        // previous tab go away. With no tab selected, that is what they all get.
        holder.ActivateObjects(tab && tab->HasCategory(holder.m_Name), place);
    }
    if (GameObject* list = m_ListTransform.get()) {
        // Comes after the switching above, because the layout depends on which entries are active.
        StackActiveChildren(list->transform(), 2.0f);
    }
}

// ---- detail panel ----

void CraftingInspector::Start() {
    if (!m_CraftingList) {
        Log::Error("Please assign the Crafting List in the inspector!");
    }
    if (Button* craft = m_CraftButton.get()) {
        craft->onClick.AddListener(*this, [this] { Try_StartCrafting(); });
    }
    if (GameObject* window = m_Window.get()) {
        window->SetActive(false);
    }
}

void CraftingInspector::InspectRecipe(const Ref<RecipeSlot>& slot) {
    InventoryController* inventory = InventoryController::Instance();
    if (!slot || !inventory || inventory->IsClosed()) {
        return;
    }
    if (GameObject* window = m_Window.get()) {
        window->SetActive(true);
    }
    // Slot, item and amount are stored before the display call, which reads the slot's warning and
    // the amount from here. The amount goes back to 1 even when the same slot is inspected again.
    m_Runtime.inspectedSlot = slot;
    m_Runtime.inspectedItem = slot->Result();
    m_Runtime.desiredAmount = 1;
    ShowRecipeInfo(m_Runtime.inspectedItem);
}

void CraftingInspector::CloseInspector() {
    if (GameObject* window = m_Window.get()) {
        window->SetActive(false);
    }
    // With slot and item cleared, ticks no longer redraw the panel, and the amount and craft
    // handlers return early.
    m_Runtime.inspectedSlot = {};
    m_Runtime.inspectedItem = nullptr;
}

// Redraws the whole panel from the item, the desired amount and the inspected slot. It changes
// none of these, so it can be called after each amount change, order or processor tick.
void CraftingInspector::ShowRecipeInfo(const std::shared_ptr<ItemData>& itemData) {
    if (!itemData) {
        return;
    }
    InventoryController* inventory = InventoryController::Instance();
    if (Text* name = m_ItemName.get()) {
        name->SetText(ShownName(*itemData));
    }
    if (Text* description = m_Description.get()) {
        const std::vector<std::string> descriptions = itemData->Descriptions();
        description->SetText(descriptions.empty() ? std::string() : descriptions.front());
    }
    if (Image* icon = m_Icon.get()) {
        icon->SetSprite(itemData->Icon());
    }
    const auto& ingredients = itemData->Recipe().RequiredItems();
    // At least one unit, and 64 bits wide: 3 per unit for 1,500,000,000 units makes 4,500,000,000,
    // which a 32-bit int cannot hold.
    const int64_t units = std::max(m_Runtime.desiredAmount, 1);
    // One count per ingredient, in the recipe's order, so the row index below fits both lists.
    // Without an inventory the counts are 0.
    const std::vector<int> held =
        inventory ? CountIngredients(*inventory, itemData->Recipe()) : std::vector<int>(ingredients.size(), 0);
    for (size_t i = 0; i < m_RequiredItemsTable.size(); ++i) {
        RequiredItemRow& row = m_RequiredItemsTable[i];
        // Writes only a text that differs, so a tick that changes nothing leaves the table's texts
        // alone.
        auto set = [](const Ref<Text>& text, std::string value) {
            if (Text* t = text.get(); t && t->text() != value) {
                t->SetText(std::move(value));
            }
        };
        // Rows past the last ingredient are blanked; otherwise they would keep the text of a
        // longer recipe shown before.
        if (i >= ingredients.size()) {
            set(row.m_Amount, {});
            set(row.m_Name, {});
            set(row.m_Total, {});
            set(row.m_Have, {});
            continue;
        }
        const RequiredItem& ingredient = ingredients[i];
        const int64_t total = static_cast<int64_t>(ingredient.Amount()) * units;
        const int have = held[i];
        std::string name = ingredient.DisplayName();
        set(row.m_Amount, std::to_string(ingredient.Amount()));
        set(row.m_Name, name.empty() ? ingredient.Name() : name);
        set(row.m_Total, std::to_string(total));
        set(row.m_Have, std::to_string(have));
        if (Text* t = row.m_Have.get()) {
            t->SetColor(have >= total ? row.m_HaveEnoughColor : row.m_DontHaveEnoughColor);
        }
    }
    if (Text* time = m_TotalTime.get()) {
        // The time of the whole order, also in 64 bits: a duration of 5 and an amount of 3 show
        // "ETA: 15s".
        time->SetText(
            "ETA: " + std::to_string(static_cast<int64_t>(itemData->Recipe().Duration()) * m_Runtime.desiredAmount) +
            "s");
    }
    if (Text* amount = m_DesiredAmount.get()) {
        amount->SetText(m_Runtime.desiredAmount > 0 ? "x" + std::to_string(m_Runtime.desiredAmount)
                                                    : std::to_string(m_Runtime.desiredAmount));
    }
    const std::string warning = m_Runtime.inspectedSlot ? m_Runtime.inspectedSlot->Warning() : std::string();
    if (Text* text = m_WarningText.get()) {
        text->SetText(warning);
    }
    if (Button* craft = m_CraftButton.get()) {
        // Only the slot's warning disables the button. Missing ingredients do not;
        // Try_StartCrafting checks for them when it is pressed.
        craft->SetInteractable(warning.empty());
    }
}

void CraftingInspector::TryIncreaseAmount() {
    if (!m_Runtime.inspectedItem) {
        return;
    }
    // No upper bound but the integer's own.
    if (m_Runtime.desiredAmount < std::numeric_limits<int>::max()) {
        ++m_Runtime.desiredAmount;
    }
    ShowRecipeInfo(m_Runtime.inspectedItem);
}

void CraftingInspector::TryDecreaseAmount() {
    if (!m_Runtime.inspectedItem) {
        return;
    }
    // The inner max keeps the upper bound from falling below 1, as clamp needs ordered bounds.
    // Stepping down also brings a larger amount within the maximum: with m_MaxCraftAmount at 10,
    // an amount of 15 becomes 10.
    m_Runtime.desiredAmount = std::clamp(m_Runtime.desiredAmount - 1, 1, std::max(m_MaxCraftAmount, 1));
    ShowRecipeInfo(m_Runtime.inspectedItem);
}

void CraftingInspector::Try_StartCrafting() {
    // This copy keeps the item alive through the Send below, even if a listener clears the
    // inspected one.
    const std::shared_ptr<ItemData> item = m_Runtime.inspectedItem;
    InventoryController* inventory = InventoryController::Instance();
    if (!item || !inventory || m_Runtime.desiredAmount <= 0) {
        return;
    }
    if (m_Runtime.inspectedSlot && !m_Runtime.inspectedSlot->Warning().empty()) {
        return;
    }
    for (const RequiredItem& ingredient : item->Recipe().RequiredItems()) {
        // The whole order must be covered, not just its first unit: 2 per unit and an amount of 4
        // need 8 held. The cast keeps the product from overflowing.
        if (inventory->GetItemCount(ingredient.Name()) <
            static_cast<int64_t>(ingredient.Amount()) * m_Runtime.desiredAmount) {
            return;
        }
    }
    // The time left starts at the duration of a single unit, since the holder counts the seconds
    // of the unit in progress. The redraw follows the Send so that it shows the counts as the
    // listeners left them.
    AddCraft.Send(std::make_shared<CraftingHolder>(item->m_Name, m_Runtime.desiredAmount, item->Recipe().Duration()));
    ShowRecipeInfo(item);
}

// ---- the menu ----

CraftingProcessor* CraftingGUI::CurrentCraftingProcessor() const {
    if (CraftingProcessor* current = m_Runtime.currentProcessor.get()) {
        return current;
    }
    return m_Runtime.playerProcessor.get();
}

void CraftingGUI::Start() {
    if (CraftingQueueHandler* queue = m_CraftingQueueHandler.get()) {
        queue->CraftingQueueInstantiated.AddListener(Bind<&CraftingGUI::ProcessQueueCancelButton>(this));
        // Rows that exist already are handled here, and later ones through the listener above; the
        // flag in the method keeps the two from binding twice.
        ProcessQueueCancelButton(queue->AllCraftingQueue());
    }
    if (PlayerEventHandler* player = GameController::LocalPlayer()) {
        if (CraftingProcessor* own = player->gameObject().GetComponentInChildren<CraftingProcessor>(true)) {
            m_Runtime.playerProcessor = Ref<CraftingProcessor>(own);
        }
    }
    InventoryController* inventory = InventoryController::Instance();
    if (inventory) {
        inventory->OpenCrafting.SetTryer(Bind<&CraftingGUI::TryOpen_Craft>(this));
        inventory->State.AddChangeListener(Bind<&CraftingGUI::OnChanged_InventoryState>(this));
    }
    if (CraftingInspector* inspector = m_CraftingInspector.get()) {
        inspector->AddCraft.AddListener(Bind<&CraftingGUI::TryStart_Craft>(this));
    }
    for (CraftingCategoryButton* tab : gameObject().GetComponentsInChildren<CraftingCategoryButton>(true)) {
        tab->Selected.AddListener(Bind<&CraftingGUI::OnCraftingCategory_Selected>(this));
    }
    if (m_FirstSelected) {
        SelectedCategory.Set(m_FirstSelected);
        SelectedCategory.SetAndForceUpdate(m_FirstSelected);
    }
    if (inventory) {
        inventory->SetState.AddListener(Bind<&CraftingGUI::OpenPlayerCrafting>(this));
    }
}

void CraftingGUI::ProcessQueueCancelButton(const CraftingQueueHandler::Rows& rows) {
    // A second pass would give each row another listener, and one press would then ask for two
    // cancellations.
    if (m_Runtime.rowsBound) {
        return;
    }
    m_Runtime.rowsBound = true;
    for (const Ref<CraftingQueueElement>& row : rows) {
        if (row) {
            row->Cancelled.AddListener(Bind<&CraftingGUI::TryCancel_Craft>(this));
        }
    }
}

bool CraftingGUI::TryOpen_Craft(const Ref<CraftingProcessor>& craftingProcessor) {
    CraftingProcessor* processor = craftingProcessor.get();
    InventoryController* inventory = InventoryController::Instance();
    if (!processor || !inventory) {
        return false;
    }
    // Raised before the state is requested, because OpenPlayerCrafting listens to SetState and
    // would otherwise open the player's processor in the middle of opening this one. A refusal
    // lowers it again.
    m_Runtime.currentlyOpenCrafting = true;
    // The player's own processor skips the state change: OpenPlayerCrafting asks for it once the
    // inventory is already in the Normal state.
    if (processor->CraftingLocation != CraftingLocation::Player) {
        if (!inventory->IsClosed() || !inventory->SetState.Try(ET::InventoryState::Normal)) {
            m_Runtime.currentlyOpenCrafting = false;
            return false;
        }
    }
    // Has to run before the processor is replaced, as it removes the tick listener from the stored
    // one.
    Unbind();
    m_Runtime.currentProcessor = craftingProcessor;
    processor->TickMessage.AddListener(Bind<&CraftingGUI::OnCraftingProcessor_Ticked>(this));
    if (CraftingQueueHandler* queue = m_CraftingQueueHandler.get()) {
        queue->RefreshQueue(*processor);
    }
    // The tab stays the same, but the update is forced so that the list filters again for the new
    // processor's location. It therefore comes after currentProcessor is set.
    SelectedCategory.SetAndForceUpdate(SelectedCategory.Get());
    return true;
}

void CraftingGUI::Unbind() {
    if (CraftingProcessor* processor = m_Runtime.currentProcessor.get()) {
        processor->TickMessage.RemoveListener(Bind<&CraftingGUI::OnCraftingProcessor_Ticked>(this));
    }
    m_Runtime.currentProcessor = {};
}

void CraftingGUI::OpenPlayerCrafting(const ET::InventoryState& invState) {
    // The flag tells a plain opening of the inventory from one caused by a bench. On a plain
    // opening it is down, and the player's processor is opened through the same tryer as a bench.
    if (invState == ET::InventoryState::Normal && !m_Runtime.currentlyOpenCrafting && m_Runtime.playerProcessor) {
        if (InventoryController* inventory = InventoryController::Instance()) {
            inventory->OpenCrafting.Try(m_Runtime.playerProcessor);
        }
    }
}

void CraftingGUI::OnChanged_InventoryState() {
    InventoryController* inventory = InventoryController::Instance();
    if (m_Runtime.currentProcessor && inventory && inventory->IsClosed()) {
        // Lowered on closing, or the next plain opening of the inventory would not bring up the
        // player's crafting.
        m_Runtime.currentlyOpenCrafting = false;
        Unbind();
        if (CraftingInspector* inspector = m_CraftingInspector.get()) {
            inspector->CloseInspector();
        }
    }
}

void CraftingGUI::TryStart_Craft(const std::shared_ptr<CraftingHolder>& addedCraft) {
    if (CraftingProcessor* processor = CurrentCraftingProcessor()) {
        processor->AddCraftToQueue(addedCraft);
    }
}

void CraftingGUI::TryCancel_Craft(const Ref<CraftingQueueElement>& removedQueue) {
    CraftingProcessor* processor = CurrentCraftingProcessor();
    CraftingQueueHandler* queue = m_CraftingQueueHandler.get();
    if (!processor || !queue) {
        return;
    }
    const auto& rows = queue->AllCraftingQueue();
    const auto it = std::find(rows.begin(), rows.end(), removedQueue);
    if (it != rows.end()) {
        // The row's position is taken as the order's index in the processor's queue, so the third
        // row cancels index 2. A row that is not found is ignored.
        processor->CancelCraftOnIndex(static_cast<int>(it - rows.begin()));
    }
}

void CraftingGUI::OnCraftingCategory_Selected(const Ref<CraftingCategoryButton>& button) {
    SelectedCategory.Set(button);
}

void CraftingGUI::OnCraftingProcessor_Ticked(const Ref<CraftingProcessor>& processor) {
    if (CraftingQueueHandler* queue = m_CraftingQueueHandler.get(); queue && processor) {
        queue->RefreshQueue(*processor);
    }
    if (CraftingInspector* inspector = m_CraftingInspector.get(); inspector && inspector->InspectedSlot()) {
        // The ingredients held may have changed since the last tick, so the recipe is shown again;
        // the chosen amount is kept.
        inspector->ShowRecipeInfo(inspector->InspectedSlot()->Result());
    }
}

} // namespace kindling
