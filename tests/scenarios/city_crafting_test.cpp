// The shipped City's crafting road, driven through the components the input would reach: the inventory opens on
// hand crafting, a quick craft from gathered materials, two orders at the Tool Table with one cancelled and the
// other paid into the bench's output, and a technology researched at the research table.

#include "app/runner.h"
#include "crafting/crafting_holder.h"
#include "crafting/crafting_menu.h"
#include "crafting/crafting_processor.h"
#include "crafting/crafting_queue.h"
#include "crafting/crafting_table.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "frontend/analytic_data.h"
#include "frontend/analytic_manager.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/loot_object.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "research/research_controller.h"
#include "research/research_gui.h"
#include "research/research_table.h"
#include "research/technology.h"
#include "research/technology_button.h"
#include "scenarios/city_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

// Holds the open City, its InventoryController and its CraftingGUI for the test. Both pointers are
// borrowed from the engine and are good only while that engine lives.
class CityCrafting : public CityTest {
protected:
    void SetUp() override {
        // The wrapper is needed because an ASSERT inside OpenCity leaves only OpenCity; without it
        // SetUp would go on with no scene loaded.
        ASSERT_NO_FATAL_FAILURE(OpenCity(40));
        inventory = InventoryController::Instance();
        ASSERT_NE(inventory, nullptr);
        menu = engine().FindObjectOfType<CraftingGUI>();
        ASSERT_NE(menu, nullptr);
    }

    // Demands that the whole amount fits in the "Inventory" collection, so a full inventory shows
    // up here and not as a wrong count later. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void Give(const std::string& item, int amount) {
        int added = 0;
        ASSERT_TRUE(inventory->AddItemToCollection(item, amount, "Inventory", added));
        ASSERT_EQ(added, amount);
    }

    // Returns the first recipe slot whose result has this name, or null when there is none. The
    // `true` brings in inactive slots too, which lets the test find the arrow's entry while it is
    // hidden at the bench.
    RecipeSlot* Entry(const std::string& item) {
        for (RecipeSlot* slot : engine().FindObjectsOfType<RecipeSlot>(true)) {
            if (slot->Result() && slot->Result()->m_Name == item) {
                return slot;
            }
        }
        return nullptr;
    }

    InventoryController* inventory = nullptr;
    CraftingGUI* menu = nullptr;
};

// The stages share one inventory, so their order and amounts hang together. Wood goes 20 at the
// start, 22 after the gift, 20 after the arrow, 0 after two axe orders and 10 after one is
// cancelled.
TEST_F(CityCrafting, FromGatheredMaterialsToABenchOrderAndResearch) {
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());
    Give("Stone", 10);
    Give("Wood", 2);
    // Ten bars pay for exactly two axes at five each, so both orders must be charged for the count
    // to reach 0.
    Give("Metal Bar", 10);

    // The inventory opens on hand crafting.
    ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
    ASSERT_NE(menu->CurrentCraftingProcessor(), nullptr);
    EXPECT_EQ(menu->CurrentCraftingProcessor()->CraftingLocation, CraftingLocation::Player);

    // A quick craft: an arrow of 2 wood and 1 stone, two seconds.
    std::shared_ptr<ItemData> arrow;
    ASSERT_TRUE(inventory->Database()->FindItemByName("Arrow", arrow));
    ASSERT_TRUE(inventory->CraftItem.Try(std::make_shared<CraftData>(arrow, 1)));
    // No frame has run since the order, so this shows that materials are taken when the craft is
    // ordered, not when it finishes: 20 + 2 - 2.
    EXPECT_EQ(inventory->GetItemCount("Wood"), 20);
    // It goes on with the inventory closed.
    RunSeconds(0.6f);
    ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Closed));
    // With the 0.6 s before closing this makes 2.5 s, half a second more than the arrow needs.
    RunSeconds(1.9f);
    EXPECT_EQ(inventory->GetItemCount("Arrow"), 1);
    ASSERT_NE(AnalyticManager::instance(), nullptr);
    EXPECT_EQ(AnalyticManager::instance()->analyticData->itemCrafted, 1);

    // The Tool Table: two orders of a metal axe, the second cancelled.
    GameObject* tableObject = GameObject::Find("Tool Table");
    ASSERT_NE(tableObject, nullptr);
    tableObject->GetComponent<CraftingTable>()->OnInteract();
    CraftingProcessor* bench = tableObject->GetComponent<CraftingProcessor>();
    ASSERT_EQ(menu->CurrentCraftingProcessor(), bench);
    RecipeSlot* metalAxe = Entry("Metal Axe");
    ASSERT_NE(metalAxe, nullptr);
    EXPECT_TRUE(metalAxe->gameObject().activeSelf());
    ASSERT_NE(Entry("Arrow"), nullptr);
    EXPECT_FALSE(Entry("Arrow")->gameObject().activeSelf()) << "hand recipes are not listed at a bench";
    // Stands in for a click on the entry and makes it the slot the inspector crafts from.
    metalAxe->Released();
    CraftingInspector* inspector = menu->m_CraftingInspector.get();
    ASSERT_EQ(inspector->InspectedSlot(), metalAxe);
    inspector->Try_StartCrafting();
    inspector->Try_StartCrafting();
    ASSERT_EQ(bench->CraftingQueue().size(), 2u);
    // Both orders are paid on being queued, though the second has not begun: 2 x 10 wood and 2 x 5
    // bars.
    EXPECT_EQ(inventory->GetItemCount("Wood"), 0);
    EXPECT_EQ(inventory->GetItemCount("Metal Bar"), 0);
    // Index 1 is the second order; the first stays in the queue and is the one that yields the axe
    // below.
    menu->m_CraftingQueueHandler->AllCraftingQueue()[1]->CancelCrafting();
    EXPECT_EQ(inventory->GetItemCount("Wood"), 10) << "the cancelled order's wood came back in full";
    EXPECT_EQ(inventory->GetItemCount("Metal Bar"), 5);
    RunSeconds(8.5f);
    LootObject* output = bench->m_CraftingLoot.get();
    ASSERT_NE(output, nullptr);
    // One axe, not two: the cancelled order must leave nothing in the output.
    EXPECT_EQ(output->GetItemCount("Metal Axe"), 1);
    EXPECT_TRUE(bench->CraftingQueue().empty());

    // Research at the research table.
    ASSERT_TRUE(inventory->SetState.Try(ET::InventoryState::Closed));
    GameObject::Find("Research Table")->GetComponent<ResearchTable>()->OnInteract();
    PlayerEventHandler* player = GameController::LocalPlayer();
    ASSERT_TRUE(player->ShowTechnology.Active);
    ResearchGUI* screen = engine().FindObjectOfType<ResearchGUI>();
    // Tied to the shipped technology data, so adding or removing a technology there means changing
    // this number.
    ASSERT_EQ(screen->AllTechButtons().size(), 40u);
    TechnologyButton* axeMastery = nullptr;
    for (const Ref<TechnologyButton>& button : screen->AllTechButtons()) {
        if (button->Technology()->GetTechID() == "Axe Mastery 1") {
            axeMastery = button.get();
        }
    }
    ASSERT_NE(axeMastery, nullptr);
    EXPECT_EQ(axeMastery->State(), TechnologyButton::ButtonState::Open);
    axeMastery->Clicked();
    // Called by hand because no frame runs between the click and the check of the details button.
    screen->UpdateResearchGUI();
    // Checked before the event is raised, since the test invokes onClick itself and does not go
    // through pointer input.
    ASSERT_TRUE(screen->m_TechDetailsButton->interactable());
    screen->m_TechDetailsButton->onClick.Invoke();
    // The research takes effect within the click; the controller and the button must agree on it
    // without a frame in between.
    EXPECT_TRUE(ResearchController::Instance()->IsTechResearched("Axe Mastery 1"));
    EXPECT_EQ(axeMastery->State(), TechnologyButton::ButtonState::Researched);
    screen->CloseResearchGUI();
    EXPECT_FALSE(player->ShowTechnology.Active);
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());
}

} // namespace
} // namespace kindling::test
