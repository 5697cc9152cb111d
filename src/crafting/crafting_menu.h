#pragma once

#include "crafting/crafting_queue_handler.h"
#include "crafting/recipe_slot.h"
#include "events/message.h"
#include "events/value.h"
#include "items/inventory_state.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/color.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

#include <memory>
#include <string>
#include <vector>

namespace kindling {

class CraftingGUI;
class CraftingHolder;
class CraftingProcessor;
class ItemContainer;

/// A category tab of the crafting menu: the item categories it lists.
class CraftingCategoryButton : public Component {
public:
    Message<Ref<CraftingCategoryButton>> Selected;
    std::vector<std::string> m_CorrespondingCategories;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_CorrespondingCategories", &CraftingCategoryButton::m_CorrespondingCategories);
    }

    bool HasCategory(std::string_view categoryName) const;
    /// Binds a button on this object to Press.
    void Start() override;
    void Press();
};

/// The recipe list: one entry per craftable item, grouped by category, made once from the template.
class CraftingListHandler : public Component {
public:
    Message<> RecipesGenerated;
    Ref<GameObject> m_ListTransform;
    Ref<RecipeSlot> m_RecipeTemplate;
    Ref<CraftingGUI> m_CraftingGUI;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_ListTransform", &CraftingListHandler::m_ListTransform)
            .Field("m_RecipeTemplate", &CraftingListHandler::m_RecipeTemplate)
            .Field("m_CraftingGUI", &CraftingListHandler::m_CraftingGUI);
    }

    void Start() override;
    /// Makes the entries (once).
    void GenerateRecipes();
    /// Shows the categories of the selected tab, each entry only where it can be crafted.
    void OnChanged_Category();
    const std::vector<RecipeListHolder>& RecipesByCategory() const { return m_Runtime.recipesByCategory; }

private:
    struct Runtime {
        std::vector<RecipeListHolder> recipesByCategory;
        bool generated = false;
        bool listening = false;
    } m_Runtime;
};

/// One ingredient row of the detail panel.
struct RequiredItemRow {
    Ref<Text> m_Amount;
    Ref<Text> m_Name;
    Ref<Text> m_Total;
    Ref<Text> m_Have;
    Color m_HaveEnoughColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_DontHaveEnoughColor{1.0f, 0.0f, 0.0f, 1.0f};

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Amount", &RequiredItemRow::m_Amount)
            .Field("m_Name", &RequiredItemRow::m_Name)
            .Field("m_Total", &RequiredItemRow::m_Total)
            .Field("m_Have", &RequiredItemRow::m_Have)
            .Field("m_HaveEnoughColor", &RequiredItemRow::m_HaveEnoughColor)
            .Field("m_DontHaveEnoughColor", &RequiredItemRow::m_DontHaveEnoughColor);
    }
};

/// The detail panel of the selected recipe: ingredients against what the player has, time, amount, warning.
class CraftingInspector : public Component {
public:
    Message<std::shared_ptr<CraftingHolder>> AddCraft;

    Ref<CraftingListHandler> m_CraftingList;
    Ref<GameObject> m_Window;
    int m_MaxCraftAmount = 999;
    Ref<Text> m_ItemName;
    Ref<Text> m_Description;
    Ref<Image> m_Icon;
    std::vector<RequiredItemRow> m_RequiredItemsTable;
    Ref<Text> m_TotalTime;
    Ref<Text> m_DesiredAmount;
    Ref<Text> m_WarningText;
    Ref<Button> m_CraftButton;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_CraftingList", &CraftingInspector::m_CraftingList)
            .Field("m_Window", &CraftingInspector::m_Window)
            .Field("m_MaxCraftAmount", &CraftingInspector::m_MaxCraftAmount)
            .Field("m_ItemName", &CraftingInspector::m_ItemName)
            .Field("m_Description", &CraftingInspector::m_Description)
            .Field("m_Icon", &CraftingInspector::m_Icon)
            .Field("m_RequiredItemsTable", &CraftingInspector::m_RequiredItemsTable)
            .Field("m_TotalTime", &CraftingInspector::m_TotalTime)
            .Field("m_DesiredAmount", &CraftingInspector::m_DesiredAmount)
            .Field("m_WarningText", &CraftingInspector::m_WarningText)
            .Field("m_CraftButton", &CraftingInspector::m_CraftButton);
    }

    void Start() override;

    RecipeSlot* InspectedSlot() const { return m_Runtime.inspectedSlot.get(); }
    int CurrentDesiredAmount() const { return m_Runtime.desiredAmount; }

    /// Shows the entry in the detail window with a desired amount of 1.
    void InspectRecipe(const Ref<RecipeSlot>& slot);
    void CloseInspector();
    void ShowRecipeInfo(const std::shared_ptr<ItemData>& itemData);
    void Try_StartCrafting();
    void TryIncreaseAmount();
    void TryDecreaseAmount();

private:
    struct Runtime {
        Ref<RecipeSlot> inspectedSlot;
        std::shared_ptr<ItemData> inspectedItem;
        int desiredAmount = 1;
    } m_Runtime;
};

/// The crafting menu: the tryer of the inventory's OpenCrafting. Bound to the player's processor while the
/// inventory is open on its own, to a bench's after using it, to none while the inventory is closed.
class CraftingGUI : public Component {
public:
    Message<Ref<CraftingProcessor>> Tick;
    Value<Ref<CraftingCategoryButton>> SelectedCategory;

    Ref<CraftingCategoryButton> m_FirstSelected;
    Ref<CraftingInspector> m_CraftingInspector;
    Ref<CraftingQueueHandler> m_CraftingQueueHandler;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_FirstSelected", &CraftingGUI::m_FirstSelected)
            .Field("m_CraftingInspector", &CraftingGUI::m_CraftingInspector)
            .Field("m_CraftingQueueHandler", &CraftingGUI::m_CraftingQueueHandler);
    }

    void Start() override;

    /// The processor shown, or the player's when none is.
    CraftingProcessor* CurrentCraftingProcessor() const;
    CraftingProcessor* PlayerCraftingProcessor() const { return m_Runtime.playerProcessor.get(); }
    bool CurrentlyOpenCrafting() const { return m_Runtime.currentlyOpenCrafting; }

    bool TryOpen_Craft(const Ref<CraftingProcessor>& craftingProcessor);
    void TryStart_Craft(const std::shared_ptr<CraftingHolder>& addedCraft);
    void TryCancel_Craft(const Ref<CraftingQueueElement>& removedQueue);
    void OnCraftingCategory_Selected(const Ref<CraftingCategoryButton>& button);
    void OpenPlayerCrafting(const ET::InventoryState& invState);
    void ProcessQueueCancelButton(const CraftingQueueHandler::Rows& rows);
    void OnCraftingProcessor_Ticked(const Ref<CraftingProcessor>& processor);
    void OnChanged_InventoryState();

private:
    void Unbind();

    struct Runtime {
        Ref<CraftingProcessor> playerProcessor;
        Ref<CraftingProcessor> currentProcessor;
        bool currentlyOpenCrafting = false;
        bool rowsBound = false;
    } m_Runtime;
};

} // namespace kindling
