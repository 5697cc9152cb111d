/*
 * Runs an anvil through repairs: a worn item goes into a one-slot input, the anvil works out
 * ingredients and time from the wear, and the restored item comes out in a one-slot result.
 * Changing the input updates the readiness, the needs and the panel's text at once, without a
 * frame. Starting a repair checks the ingredients, but they are taken at the end, so a repair that
 * stops early costs nothing. The tests watch both the anvil's own state and the panel that shows
 * it.
 */
#include "crafting/anvil.h"
#include "crafting/anvil_gui.h"
#include "crafting_fixture.h"
#include "items/item_property.h"
#include "platform/engine/time.h"

namespace kindling::test {
namespace {

// The members are built in the order written, and that order matters. PanelView hangs its objects
// under the panel object, which must therefore come first, and the two views exist before the
// AnvilGUI is added beside them.
class AnvilTest : public CraftingTest {
protected:
    LootObject& input = Collection("Anvil Input", 1, false);
    LootObject& result = Collection("Anvil Result", 1, false);
    GameObject& anvilObject = Make("Anvil");
    Anvil& anvil = anvilObject.AddComponent<Anvil>();
    GameObject& panelObject = Make("Anvil Panel", &gui);
    ItemContainer& inputView = PanelView("Input");
    ItemContainer& resultView = PanelView("Result");
    AnvilGUI& panel = panelObject.AddComponent<AnvilGUI>();
    Text& needsText = Make("Needs", &panelObject).AddComponent<Text>();
    Image& bar = Make("Bar", &panelObject).AddComponent<Image>();

    AnvilTest() {
        anvil.InputHolder = Ref<LootObject>(&input);
        anvil.ResultHolder = Ref<LootObject>(&result);
        panel.m_RequiredItemsText = Ref<Text>(&needsText);
        panel.m_ProgressBar = Ref<Image>(&bar);
        RunFrames(1);
    }

    // Builds a container view with a slot template and a parent for the slots. The view's name is
    // set along with its object's. The template is switched off, so it doesn't count as a visible
    // slot itself.
    ItemContainer& PanelView(const std::string& name) {
        GameObject& object = Make(name, &panelObject);
        ItemContainer& view = object.AddComponent<ItemContainer>();
        view._Name = name;
        GameObject& parent = Make("Slots", &object);
        GameObject& slotTemplate = Make("Slot Template", &object);
        slotTemplate.AddComponent<Slot>();
        slotTemplate.SetActive(false);
        view.m_SlotTemplate = Ref<GameObject>(&slotTemplate);
        view.m_SlotsParent = Ref<GameObject>(&parent);
        return view;
    }

    // Replaces the current durability but keeps the default, so the wear is measured against the
    // item's own full value. The item must have a Durability property, as the pointer is used
    // unchecked.
    std::shared_ptr<SavableItem> Worn(const std::string& name, float current) {
        auto item = Item(name);
        auto durability = item->GetPropertyValue("Durability");
        durability->SetValue(ItemProperty::Type::Float, ItemProperty::Float{current, durability->Float().m_Default});
        return item;
    }

    // Replaces whatever lies in the single input slot.
    void PutIn(std::shared_ptr<SavableItem> item) { input.ItemHolders().front()->SetItem(std::move(item)); }

    // Gives entries such as "Wood 4", in the anvil's order. The first test cuts the amounts back
    // out of these strings.
    std::vector<std::string> Needs() {
        std::vector<std::string> out;
        for (const auto& r : anvil.RequiredItems()) {
            out.push_back(r.Name + " " + std::to_string(r.Needs));
        }
        return out;
    }
};

// Needs are 1 + ratio × wear × amount rounded half to even; a repair takes the lost share of the recipe's time.
TEST_F(AnvilTest, NeedsAndTimeGrowWithTheWear) {
    // The rows fit a recipe of 10 wood, 5 stone and 10 seconds at a ratio of 0.6. At durability 0,
    // wood is 1 + 0.6 × 10 = 7 and stone 1 + 0.6 × 5 = 4. At 99 the shares 0.06 and 0.03 round to
    // 0, leaving one of each.
    struct Case {
        float durability;
        std::vector<std::string> needs;
        float seconds;
    } cases[] = {
        {50.0f, {"Wood 4", "Stone 3"}, 5.0f}, // 0.6 × 2.5 = 1.5: to 2
        {99.0f, {"Wood 1", "Stone 1"}, 0.1f}, // at least one of each
        {75.0f, {"Wood 3", "Stone 2"}, 2.5f}, // 0.6 × 2.5 = 1.5 → 2 → 3; 0.6 × 1.25 = 0.75 → 1 → 2
        {0.0f, {"Wood 7", "Stone 4"}, 10.0f},
    };
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE("durability " + std::to_string(c.durability));
        // The item from the round before still fills the result slot and would block this one's
        // way.
        result.ItemHolders().front()->SetItem(nullptr);
        Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
        PutIn(Worn("Worn", c.durability));
        EXPECT_TRUE(anvil.InputItemReadyForRepair.Get());
        EXPECT_EQ(Needs(), c.needs);
        ASSERT_TRUE(anvil.Repairing.TryStart());
        // Looks 0.15 seconds before the expected end, then 0.15 after it. For the 0.1-second row
        // the first wait comes to -0.05, and the repair must still be running then.
        RunSeconds(c.seconds - 0.15f);
        EXPECT_TRUE(anvil.Repairing.Active);
        RunSeconds(0.3f);
        EXPECT_FALSE(anvil.Repairing.Active);
        ASSERT_TRUE(result.ItemHolders().front()->HasItem());
        EXPECT_EQ(result.ItemHolders().front()->CurrentItem()->GetPropertyValue("Durability")->Float().Ratio(), 1.0f);
        EXPECT_FALSE(input.ItemHolders().front()->HasItem());
        // Skips the five characters of "Wood " and, below, the six of "Stone " to reach the
        // number.
        const int wood = std::stoi(c.needs[0].substr(5));
        const int stone = std::stoi(c.needs[1].substr(6));
        EXPECT_EQ(Count("Wood"), 20 - wood);
        EXPECT_EQ(Count("Stone"), 100 - stone);
    }
}

TEST_F(AnvilTest, WhatCannotBeRepaired) {
    struct Case {
        const char* item;
        float durability;
    } cases[] = {{"Worn", 100.0f}, {"Worn", 120.0f}, {"Flimsy", -1.0f}, {"Rock", 50.0f}, {"Plank", 0.0f}};
    // Plenty of both materials, so a refusal can't come from a shortage.
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Plank is taken as it is, without going through Worn, which would need a Durability
        // property to write to. Worn at 100 and at 120 covers an item at full durability and one
        // above it.
        auto item = std::string(c.item) == "Plank" ? Item("Plank") : Worn(c.item, c.durability);
        PutIn(item);
        EXPECT_FALSE(anvil.InputItemReadyForRepair.Get());
        EXPECT_FALSE(anvil.Repairing.TryStart());
    }
}

TEST_F(AnvilTest, ShortIngredientsAndRemovalStopTheRepairAndChargeNothing) {
    Fill(inventoryLoot, {{"Wood", 3}, {"Stone", 100}});
    PutIn(Worn("Worn", 50.0f));
    EXPECT_FALSE(anvil.Repairing.TryStart()) << "4 wood needed, 3 held";
    // 4 wood in the inventory cover the need by themselves; the 20 in the hotbar come on top.
    Fill(inventoryLoot, {{"Wood", 4}, {"Stone", 100}});
    Fill(hotbarLoot, {{"Wood", 20}});
    ASSERT_TRUE(anvil.Repairing.TryStart());
    EXPECT_FALSE(anvil.Repairing.TryStart()) << "a second press while repairing";
    RunSeconds(1.0f);
    EXPECT_GT(anvil.RepairProgress.Get(), 0.0f);
    // The hotbar's wood leaves without an inventory slot changing: nothing is recounted until the end, where
    // the payment is checked again.
    hotbarLoot.ItemHolders().front()->SetItem(nullptr);
    // Now no wood is left in either place. The look comes 6 seconds after the start, past the 5
    // the repair takes, and by then it has ended without taking any stone and with the worn item
    // still in the input.
    inventoryLoot.ItemHolders().front()->SetItem(nullptr);
    RunSeconds(5.0f);
    EXPECT_FALSE(anvil.Repairing.Active);
    EXPECT_TRUE(input.ItemHolders().front()->HasItem()) << "nothing repaired";
    EXPECT_FALSE(result.ItemHolders().front()->HasItem());
    EXPECT_EQ(Count("Stone"), 100);
    EXPECT_EQ(anvil.RepairProgress.Get(), 0.0f);

    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    ASSERT_TRUE(anvil.Repairing.TryStart());
    RunSeconds(1.0f);
    // Taking the item out ends the repair on the spot, before another frame. The 5 seconds after
    // it would have been enough to finish, and the wood count shows that no late payment happens.
    input.ItemHolders().front()->SetItem(nullptr);
    EXPECT_FALSE(anvil.Repairing.Active);
    RunSeconds(5.0f);
    EXPECT_EQ(Count("Wood"), 20);
}

TEST_F(AnvilTest, PaymentTakesTheInventoryFirstAndARepairedOverflowKeepsItsValues) {
    Fill(inventoryLoot, {{"Wood", 2}, {"Stone", 100}});
    // The item needs 4 wood: 2 come from the inventory, which empties that slot, and the other 2
    // from the hotbar, which drops from 10 to 8.
    Fill(hotbarLoot, {{"Wood", 10}});
    auto occupant = Item("Axe");
    // With the result slot taken, the repaired item has to go elsewhere. The axe must stay the
    // same object, not be replaced.
    result.ItemHolders().front()->SetItem(occupant);
    auto item = Worn("Worn", 50.0f);
    PutIn(item);
    ASSERT_TRUE(anvil.Repairing.TryStart());
    RunSeconds(5.5f);
    EXPECT_EQ(Describe(inventoryLoot)[0], "-");
    EXPECT_EQ(Describe(hotbarLoot)[0], "Wood 8");
    EXPECT_EQ(result.ItemHolders().front()->CurrentItem(), occupant);
    // Looks for the item among the pickups in the world. Comparing whole lists proves two things:
    // exactly one was dropped, and it carries the full 100, not the 50 it went in with.
    std::vector<float> dropped;
    for (ItemPickup* pickup : engine().FindObjectsOfType<ItemPickup>()) {
        if (pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Worn") {
            dropped.push_back(pickup->ItemToAdd->GetPropertyValue("Durability")->Float().m_Current);
        }
    }
    EXPECT_EQ(dropped, (std::vector<float>{100.0f}));
}

TEST_F(AnvilTest, PanelTextsAndColours) {
    EXPECT_EQ(panel.EnoughHex(), "#FFEB04");
    EXPECT_EQ(panel.NotEnoughHex(), "#FF0000");
    // Channels are clamped to 0 to 1 first, so 2 gives FF and -1 gives 00. 0.5 × 255 = 127.5
    // rounds up to 128, which is 80 in hex. Alpha is left out.
    EXPECT_EQ(AnvilGUI::ToHex(Color(2.0f, -1.0f, 0.5f, 0.0f)), "#FF0080");
    EXPECT_EQ(needsText.text(), AnvilGUI::kPlaceItemText);
    // Interacting ties the panel to this anvil and opens the inventory in its anvil state.
    anvil.OnInteract();
    ASSERT_EQ(panel.CurrentAnvil(), &anvil);
    EXPECT_TRUE(inventory->State.Is(ET::InventoryState::Anvil));
    Fill(inventoryLoot, {{"Wood", 3}, {"Stone", 100}});
    PutIn(Worn("Worn", 50.0f));
    // Wood is short, 3 held of 4, and so in the "not enough" colour; stone is covered.
    EXPECT_EQ(needsText.text(), "Requires: \n<color=#FF0000>Wood x 4</color> \n<color=#FFEB04>Stone x 3</color> \n");
    PutIn(Worn("Worn", 100.0f));
    EXPECT_EQ(needsText.text(), AnvilGUI::kNoRepairText);
    PutIn(Worn("Worn", 50.0f));
    Fill(inventoryLoot, {{"Wood", 20}, {"Stone", 100}});
    panel.On_ButtonClicked();
    RunSeconds(2.5f);
    // 2.5 of the 5 seconds have gone by, so the bar is half full; the tolerance allows for whole
    // frames.
    EXPECT_NEAR(bar.fillAmount(), 0.5f, 0.03f);
    RunSeconds(0.6f);
    // The repair is about 3.1 seconds into its 5 when the inventory closes, and the panel lets go
    // of the anvil even so.
    ASSERT_TRUE(Open(ET::InventoryState::Closed));
    EXPECT_EQ(panel.CurrentAnvil(), nullptr);
}

} // namespace
} // namespace kindling::test
