/*
 * Builds a working crafting menu out of bare objects and drives it the way a player would. The
 * inventory opens the menu for a processor; that processor and the selected tab decide which
 * recipe entries show. Releasing an entry hands it to the inspector, which works out amounts and
 * time, and its button sends an order to the current processor. The queue rows then mirror that
 * processor's orders and can cancel them. The tests read results back from texts, colours and
 * active flags, and from the player's wood count.
 */
#include "crafting/crafting_menu.h"
#include "crafting_fixture.h"
#include "research/research_controller.h"

namespace kindling::test {
namespace {

// One player processor and one bench share a single menu. The constructor fills in the pointers,
// so a test may use them from its first line, but the menu only shows recipes for a place once the
// inventory has been opened.
class MenuTest : public CraftingTest {
protected:
    ResearchController& research = Make("Research").AddComponent<ResearchController>();
    CraftingProcessor& own = Processor(Make("Crafting", &playerObject), CraftingLocation::Player);
    LootObject& benchOutput = Collection("Bench Output", 2, false);
    CraftingProcessor& bench = Processor(Make("Tool Table"), CraftingLocation::Tool);
    GameObject& menuObject = Make("Crafting Menu", &gui);
    CraftingGUI* menu = nullptr;
    CraftingCategoryButton* toolsTab = nullptr;
    CraftingListHandler* list = nullptr;
    CraftingInspector* inspector = nullptr;
    CraftingQueueHandler* queue = nullptr;
    GameObject* listParent = nullptr;
    Text* totalTime = nullptr;
    Text* desired = nullptr;
    Text* warning = nullptr;
    Button* craftButton = nullptr;

    MenuTest() {
        bench.m_CraftingLoot = Ref<LootObject>(&benchOutput);
        // The menu stays inactive while its children are built and its references set, so it
        // becomes active only when fully wired. Activating it earlier would let its components
        // start with empty references.
        menuObject.SetActive(false);
        menu = &menuObject.AddComponent<CraftingGUI>();
        toolsTab = &Make("Tools Tab", &menuObject).AddComponent<CraftingCategoryButton>();
        toolsTab->m_CorrespondingCategories = {"Tool"};
        Make("Resources Tab", &menuObject).AddComponent<CraftingCategoryButton>().m_CorrespondingCategories = {
            "Resource"};

        GameObject& listObject = Make("Recipes", &menuObject);
        list = &listObject.AddComponent<CraftingListHandler>();
        listParent = &Make("List", &listObject);
        // The template is a sibling of the list parent, not a child of it, which keeps it apart
        // from the entries made for the recipes.
        GameObject& slotObject = Make("Recipe Template", &listObject);
        RecipeSlot& slot = slotObject.AddComponent<RecipeSlot>();
        slot.m_RecipeName = Ref<Text>(&Make("Name", &slotObject).AddComponent<Text>());
        slot.m_LockGameObject = Ref<GameObject>(&Make("Lock", &slotObject));
        list->m_RecipeTemplate = Ref<RecipeSlot>(&slot);
        list->m_ListTransform = Ref<GameObject>(listParent);
        list->m_CraftingGUI = Ref<CraftingGUI>(menu);

        GameObject& detail = Make("Inspector", &menuObject);
        inspector = &detail.AddComponent<CraftingInspector>();
        inspector->m_CraftingList = Ref<CraftingListHandler>(list);
        inspector->m_Window = Ref<GameObject>(&Make("Window", &detail));
        // Two rows are enough for the largest recipe in the catalogue, and one more than Plank
        // needs, so the blanking of unused rows can be checked.
        for (int i = 0; i < 2; ++i) {
            RequiredItemRow row;
            row.m_Amount = Ref<Text>(&Make("Amount", &detail).AddComponent<Text>());
            row.m_Name = Ref<Text>(&Make("Name", &detail).AddComponent<Text>());
            row.m_Total = Ref<Text>(&Make("Total", &detail).AddComponent<Text>());
            row.m_Have = Ref<Text>(&Make("Have", &detail).AddComponent<Text>());
            inspector->m_RequiredItemsTable.push_back(row);
        }
        totalTime = &Make("Time", &detail).AddComponent<Text>();
        desired = &Make("Desired", &detail).AddComponent<Text>();
        warning = &Make("Warning", &detail).AddComponent<Text>();
        craftButton = &Make("Craft", &detail).AddComponent<Button>();
        inspector->m_TotalTime = Ref<Text>(totalTime);
        inspector->m_DesiredAmount = Ref<Text>(desired);
        inspector->m_WarningText = Ref<Text>(warning);
        inspector->m_CraftButton = Ref<Button>(craftButton);

        GameObject& queueObject = Make("Queue", &menuObject);
        queue = &queueObject.AddComponent<CraftingQueueHandler>();
        GameObject& rowParent = Make("Rows", &queueObject);
        GameObject& rowObject = Make("Row", &rowParent);
        CraftingQueueElement& row = rowObject.AddComponent<CraftingQueueElement>();
        row.m_RemainedTime = Ref<Text>(&Make("Time", &rowObject).AddComponent<Text>());
        row.m_ProgressBar = Ref<Image>(&Make("Bar", &rowObject).AddComponent<Image>());
        row.m_Icon = Ref<Image>(&Make("Icon", &rowObject).AddComponent<Image>());
        queue->m_QueueElementTemplate = Ref<GameObject>(&rowObject);
        queue->m_QueueParent = Ref<GameObject>(&rowParent);

        menu->m_FirstSelected = Ref<CraftingCategoryButton>(toolsTab);
        menu->m_CraftingInspector = Ref<CraftingInspector>(inspector);
        menu->m_CraftingQueueHandler = Ref<CraftingQueueHandler>(queue);
        menuObject.SetActive(true);
        // One frame lets the newly activated components start before a test touches them.
        RunFrames(1);
    }

    CraftingProcessor& Processor(GameObject& object, CraftingLocation place) {
        CraftingProcessor& processor = object.AddComponent<CraftingProcessor>();
        processor.CraftingLocation = place;
        return processor;
    }

    /// The recipe entries shown now.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (const RecipeListHolder& holder : list->RecipesByCategory()) {
            for (const Ref<RecipeSlot>& slot : holder.m_Recipes) {
                // The entry's own active flag is the filter, because entries hidden by the current
                // tab or place can still be in the holders.
                if (slot && slot->gameObject().activeSelf()) {
                    out.push_back(slot->Result()->m_Name);
                }
            }
        }
        return out;
    }

    // Unlike Shown, this also finds hidden entries. It throws when there is none, so a wrong name
    // ends the test instead of yielding a bad reference.
    RecipeSlot& Entry(const std::string& item) {
        for (const RecipeListHolder& holder : list->RecipesByCategory()) {
            for (const Ref<RecipeSlot>& slot : holder.m_Recipes) {
                if (slot && slot->Result()->m_Name == item) {
                    return *slot;
                }
            }
        }
        throw std::runtime_error("no entry " + item);
    }

    // Gives the visible rows in queue order. A row whose item is unknown has a null Result and is
    // prefixed with its icon's sprite name, so "4s (x2)" from an unknown order can be told from
    // the same text on a known one.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (const Ref<CraftingQueueElement>& row : queue->AllCraftingQueue()) {
            if (row && row->gameObject().activeSelf()) {
                out.push_back((row->Result() ? std::string() : row->m_Icon->sprite() + " ") +
                              row->m_RemainedTime->text());
            }
        }
        return out;
    }

    // Leaves 0.6 s on each side of the close, so that it does not fall together with the opening
    // before it or the one that follows. The result of the close is not checked here; callers see
    // it through the menu's state.
    void CloseAndWait() {
        RunSeconds(0.6f);
        Open(ET::InventoryState::Closed);
        RunSeconds(0.6f);
    }
};

TEST_F(MenuTest, ListsFollowThePlaceAndTheTab) {
    EXPECT_EQ(menu->CurrentCraftingProcessor(), &own);
    ASSERT_TRUE(Open(ET::InventoryState::Normal));
    EXPECT_TRUE(menu->CurrentlyOpenCrafting());
    // The player's own processor leaves out Axe, which asks for "Tool Table", and Rock, which is
    // not craftable. Spear is listed although its research is missing: research locks an entry but
    // does not hide it.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Plank", "Twin", "Pebble", "Spear", "Worn", "Flimsy"}));
    EXPECT_EQ(Entry("Plank").gameObject().name(), "Recipe Slot (Plank)");
    CloseAndWait();
    EXPECT_FALSE(menu->CurrentlyOpenCrafting());
    ASSERT_TRUE(inventory->OpenCrafting.Try(Ref<CraftingProcessor>(&bench)));
    EXPECT_EQ(menu->CurrentCraftingProcessor(), &bench);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Axe"}));
    EXPECT_FALSE(inventory->OpenCrafting.Try(Ref<CraftingProcessor>(&bench))) << "the inventory is open";
    // With no tab selected there is no category to match, so the list ends up empty rather than
    // keeping the last one.
    menu->OnCraftingCategory_Selected(Ref<CraftingCategoryButton>(nullptr));
    EXPECT_EQ(Shown(), (std::vector<std::string>{}));
}

TEST_F(MenuTest, MissingResearchLocksAndWarns) {
    ASSERT_TRUE(Open(ET::InventoryState::Normal));
    RecipeSlot& spear = Entry("Spear");
    EXPECT_TRUE(spear.m_LockGameObject->activeSelf());
    EXPECT_EQ(spear.Warning(), "The current research is needed to craft this item : <color=red>Damage 1</color>");
    spear.Released();
    EXPECT_EQ(warning->text(), spear.Warning());
    EXPECT_FALSE(craftButton->interactable());
    research.MarkResearchComplete("Damage 1");
    // Setting the same tab with a forced update makes the list evaluate its locks again. The test
    // goes on using the spear reference afterwards, so it relies on the entry being refreshed in
    // place and not recreated.
    menu->SelectedCategory.SetAndForceUpdate(menu->SelectedCategory.Get());
    EXPECT_FALSE(spear.m_LockGameObject->activeSelf());
    EXPECT_EQ(spear.Warning(), "");
}

TEST_F(MenuTest, DetailsAmountsAndOrders) {
    Fill(inventoryLoot, {{"Wood", 5}});
    ASSERT_TRUE(Open(ET::InventoryState::Normal));
    Entry("Plank").Released();
    ASSERT_EQ(inspector->InspectedSlot(), &Entry("Plank"));
    // The amount starts at 1, so two increases give 3: 3 * 5 s = 15 s, and 3 * 2 = 6 wood against
    // the 5 held, which turns the "have" text to the shortage colour.
    inspector->TryIncreaseAmount();
    inspector->TryIncreaseAmount();
    EXPECT_EQ(totalTime->text(), "ETA: 15s");
    EXPECT_EQ(desired->text(), "x3");
    const RequiredItemRow& wood = inspector->m_RequiredItemsTable[0];
    EXPECT_EQ(wood.m_Total->text(), "6");
    EXPECT_EQ(wood.m_Have->text(), "5");
    EXPECT_EQ(wood.m_Have->color(), wood.m_DontHaveEnoughColor);
    EXPECT_EQ(inspector->m_RequiredItemsTable[1].m_Name->text(), "") << "rows beyond the recipe are blank";
    EXPECT_TRUE(craftButton->interactable()) << "missing ingredients do not disable the button";
    // The button stays usable with 6 wood needed and 5 held, so the refusal has to come from the
    // processor: no order is queued and no wood is taken.
    craftButton->onClick.Invoke();
    EXPECT_TRUE(own.CraftingQueue().empty());
    EXPECT_EQ(Count("Wood"), 5);

    // Three decreases from 3 would reach 0; the amount stops at 1.
    inspector->TryDecreaseAmount();
    inspector->TryDecreaseAmount();
    inspector->TryDecreaseAmount();
    EXPECT_EQ(inspector->CurrentDesiredAmount(), 1);
    // 1 + 1000 increases give 1001, so increasing does not stop at 999. The single decrease then
    // lands on 999, and the time follows it: 999 * 5 s = 4995 s.
    for (int i = 0; i < 1000; ++i) {
        inspector->TryIncreaseAmount();
    }
    EXPECT_EQ(inspector->CurrentDesiredAmount(), 1001);
    inspector->TryDecreaseAmount();
    EXPECT_EQ(inspector->CurrentDesiredAmount(), 999);
    EXPECT_EQ(totalTime->text(), "ETA: 4995s");
}

TEST_F(MenuTest, QueueRowsShowAndCancelTheirOrders) {
    Fill(inventoryLoot, {{"Wood", 20}});
    ASSERT_TRUE(Open(ET::InventoryState::Normal));
    Entry("Plank").Released();
    inspector->TryIncreaseAmount();
    inspector->TryIncreaseAmount();
    // Three planks cost 6 wood at the moment of ordering, leaving 14 of 20. The two direct orders
    // below cost another 6 and 2, which the rest still covers.
    craftButton->onClick.Invoke();
    EXPECT_EQ(Count("Wood"), 14);
    ASSERT_TRUE(own.AddCraftToQueue(Order("Twin", 1, 1)));
    ASSERT_TRUE(own.AddCraftToQueue(Order("Plank", 1, 5)));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"5s (x3)", "1s (x1)", "5s (x1)"}));
    // Replaces the whole queue. "Lost" is not in the catalogue, so its row has no Result and shows
    // the icon for unknown items. Plank has 2 of its 5 seconds left.
    own.SetCraftingQueue({Order("Plank", 3, 2), Order("Twin", 1, 1), Order("Lost", 2, 4)});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2s (x3)", "1s (x1)",
                                                std::string(CraftingQueueElement::kUnknownItemIcon) + " 4s (x2)"}));
    // Progress is the elapsed share of the current unit: (5 - 2) / 5 = 0.6.
    EXPECT_FLOAT_EQ(queue->AllCraftingQueue()[0]->m_ProgressBar->fillAmount(), 0.6f);
    // The count is taken again here so that the checks below measure only what the cancellations
    // give back.
    const int wood = Count("Wood");
    queue->AllCraftingQueue()[1]->CancelCrafting();
    EXPECT_EQ(Count("Wood"), wood + 6) << "the second order, twice 3 wood";
    ASSERT_EQ(own.CraftingQueue().size(), 2u);
    EXPECT_EQ(own.CraftingQueue()[1]->ItemName, "Lost");
    // After the first cancellation the rows have moved up, so index 1 now stands for "Lost". Rows
    // are looked up again by index each time because a row follows a position in the queue.
    queue->AllCraftingQueue()[1]->CancelCrafting();
    EXPECT_EQ(Count("Wood"), wood + 6) << "an unknown order refunds nothing";
    EXPECT_EQ(Rows().size(), 1u);
}

} // namespace
} // namespace kindling::test
