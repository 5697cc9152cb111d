// The item panel: what it shows for an inspected item, dismantling, splitting and consuming through it.

#include "items/inventory_fixture.h"
#include "items/item_inspector.h"
#include "platform/ui/slider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kindling::test {
namespace {

// Builds the panel by hand under the gui and wires its slider, buttons and split view to the
// inspector. Tests put an item into the first inventory slot, let the inspector look at that slot,
// call a click or drag handler directly and then read the slots back.
class ItemInspectorTest : public InventoryTest {
protected:
    LootObject& splitLoot = Collection("Split Loot", 1, false);
    ItemContainer& splitView = View("Splitted Item");
    GameObject& window = Make("Item Window", &gui);
    ItemInspector& inspector = window.AddComponent<ItemInspector>();
    Slider& slider = Make("Split Slider", &window).AddComponent<Slider>();
    Button& consume = Make("Consume", &window).AddComponent<Button>();
    Button& dismantle = Make("Dismantle", &window).AddComponent<Button>();
    Button& equip = Make("Equip", &window).AddComponent<Button>();

    ItemInspectorTest() {
        // The references are assigned before the two frames below run, so no frame works on a
        // half-wired panel.
        inventory->SplitItemLoot = Ref<LootObject>(&splitLoot);
        inspector.m_SplitContainer = Ref<ItemContainer>(&splitView);
        inspector.m_SplitSlider = Ref<Slider>(&slider);
        inspector.m_ConsumeButton = Ref<Button>(&consume);
        inspector.m_DismantleButton = Ref<Button>(&dismantle);
        inspector.m_EquipButton = Ref<Button>(&equip);
        RunFrames(2);
    }

    Slot& InventorySlot(int index) { return *inventoryView.Slots()[static_cast<size_t>(index)]; }
    // A negative durability leaves the item's own values alone. "Scrap" depends on that: it has no
    // "Durability", so there would be no value to write to. The item is returned so that tests can
    // compare it by identity.
    std::shared_ptr<SavableItem> Inspect(const std::string& name, int count, float durability = -1.0f) {
        std::shared_ptr<SavableItem> item = Item(name, count);
        if (durability >= 0.0f) {
            item->GetPropertyValue("Durability")
                ->SetValue(ItemProperty::Type::Float, ItemProperty::Float{durability, 100});
        }
        inventoryLoot.ItemHolders()[0]->SetItem(item);
        inspector.Inspect(InventorySlot(0));
        return item;
    }
    float Durability(const SavableItem& item) { return item.GetPropertyValue("Durability")->Float().m_Current; }
};

TEST_F(ItemInspectorTest, DismantlingRefundsEveryUnitByWearAndNeverLosesAnItemWithoutDurability) {
    struct Case {
        std::string item;
        int count;
        float durability;
        int wood, stone;
        bool dismantled;
    };
    // Refund per unit: round-half-even(amount x ratio x 0.6) + 1.
    const Case table[] = {
        {"Knife", 1, 100, 3, 4, true},  // 1.8 -> 2, 3.0 -> 3
        {"Knife", 1, 50, 2, 3, true},   // 0.9 -> 1, 1.5 -> 2 (half to even)
        {"Knife", 1, 0, 1, 1, true},    // a worn-out item still gives one of each
        {"Knife", 3, 100, 9, 12, true}, // every unit of the stack
        {"Shard", 1, -1, 1, 0, true},   // a default of 0: ratio 0, never a NaN
        {"Scrap", 1, -1, 0, 0, false},  // no "Durability": kept, nothing given
    };
    // The refund is rounded per unit and then multiplied: three full Knives give 3 x (2 + 1) = 9
    // wood, whereas rounding the stack's 5.4 at once would give 5 + 1 = 6.
    for (const Case& c : table) {
        SCOPED_TRACE(c.item + " x" + std::to_string(c.count) + " at " + std::to_string(c.durability));
        // Refunds from the row before would otherwise add to this row's wood and stone counts.
        for (const auto& holder : inventoryLoot.ItemHolders()) {
            holder->SetItem(nullptr);
        }
        // Messages pile up over the rows, so only those past this count belong to the current one.
        const size_t before = Messages().size();
        const auto item = Inspect(c.item, c.count, c.durability);
        EXPECT_EQ(dismantle.gameObject().activeSelf(), c.dismantled);
        // Runs even when the button is hidden, so the "Scrap" row shows that the handler itself
        // refuses.
        inspector.On_DismantleClicked();
        EXPECT_EQ(inventory->GetItemCount("Wood"), c.wood);
        EXPECT_EQ(inventory->GetItemCount("Stone"), c.stone);
        // Compares identity rather than emptiness, because a refund may land in the slot the
        // dismantled item has just left.
        EXPECT_EQ(inventoryLoot.ItemHolders()[0]->CurrentItem() == item, !c.dismantled);
        const auto messages = Messages();
        const std::vector<std::string> added(messages.begin() + static_cast<std::ptrdiff_t>(before), messages.end());
        const std::string line = "<color=yellow>" + c.item + "</color> has been dismantled";
        EXPECT_EQ(std::count(added.begin(), added.end(), line), c.dismantled ? 1 : 0);
        if (c.dismantled) {
            EXPECT_EQ(inspector.InspectedSlot(), nullptr);
        } else {
            EXPECT_TRUE(added.empty());
        }
    }
}

TEST_F(ItemInspectorTest, RefundAndSplitSizesStayInRangeForAnyInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A ratio that is not finite counts as 0, giving 0 + 1. Infinity is not held at 1, which would
    // give 4.
    EXPECT_EQ(ItemInspector::DismantleRefund(5, nan), 1);
    EXPECT_EQ(ItemInspector::DismantleRefund(5, inf), 1);
    EXPECT_EQ(ItemInspector::DismantleRefund(5, 7.0f), 4); // held at 1: 3.0 -> 3
    EXPECT_EQ(ItemInspector::DismantleRefund(5, -2.0f), 1);
    // Part units round up, unlike the refund: 0.5 x 5 = 2.5 gives 3, and 0.01 x 5 = 0.05 still
    // gives 1.
    const std::tuple<float, int, int> splits[] = {{0.5f, 5, 3}, {0.0f, 5, 0}, {1.0f, 5, 5}, {0.01f, 5, 1},
                                                  {0.5f, 2, 1}, {nan, 5, 0},  {2.0f, 4, 4}, {0.5f, 0, 0}};
    for (const auto& [value, count, expected] : splits) {
        EXPECT_EQ(ItemInspector::SplitAmount(value, count), expected) << value << " of " << count;
    }
}

TEST_F(ItemInspectorTest, TheSplitPartKeepsTheStacksValuesAndADragNeverCreatesUnits) {
    const auto stack = Inspect("Knife", 4, 40);
    ASSERT_EQ(inspector.AmountSplitted(), 2); // the slider starts at 0.5
    Slot& splitSlot = *splitView.Slots()[0];
    const auto share = splitSlot.CurrentItem();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->CurrentInStack(), 2);
    EXPECT_EQ(Durability(*share), 40.0f);

    slider.SetValue(1.0f);
    EXPECT_EQ(inspector.AmountSplitted(), 4);
    // Fetched again, as the new amount may have put another object than `share` into the split
    // slot.
    const auto whole = splitSlot.CurrentItem();
    // The stack shrinks after the split section was drawn; the drag takes only what is left.
    stack->SetCurrentInStack(3);
    // The drawn part still claims 4 units while the stack holds 3. The drag lowers it to 3 and
    // empties the inventory slot, so the total stays 3.
    inspector.OnSplitItemDragged(PointerEventData(), Ref<Slot>(&splitSlot), Ref<ItemContainer>(&splitView));
    EXPECT_EQ(whole->CurrentInStack(), 3);
    EXPECT_FALSE(inventoryLoot.ItemHolders()[0]->HasItem());
    // The drag takes the share out of the split slot: it is never replaced while it is still there.
    EXPECT_EQ(splitSlot.CurrentItem(), whole);
    splitSlot.ItemHolder()->SetItem(nullptr);
    EXPECT_FALSE(splitSlot.HasItem());
    EXPECT_EQ(Durability(*whole), 40.0f);
}

TEST_F(ItemInspectorTest, ConsumingThroughThePanelWaitsThreeSecondsBetweenUnits) {
    Inspect("Apple", 3);
    EXPECT_TRUE(consume.gameObject().activeSelf());
    EXPECT_FALSE(dismantle.gameObject().activeSelf());
    std::vector<int> left;
    // The clicks fall at 0, 1, 3.5 and 4 s. The one refused at 1 s does not restart the wait: 3.5
    // s is just 2.5 s after it, yet that click counts. Starting with three apples leaves one at
    // the end, so there is still an item to read.
    for (float wait : {0.0f, 1.0f, 2.5f, 0.5f}) {
        RunSeconds(wait);
        inspector.On_ConsumeClicked();
        left.push_back(inventoryLoot.ItemHolders()[0]->CurrentItem()->CurrentInStack());
    }
    // At 0 s, 1 s (held back), 3.5 s, 4 s (held back).
    EXPECT_EQ(left, (std::vector<int>{2, 2, 1, 1}));
}

TEST_F(ItemInspectorTest, TheEquipButtonShowsOnlyWhereEquippingDoesSomething) {
    Inspect("Axe", 1);
    EXPECT_FALSE(equip.gameObject().activeSelf());
    // The helmet goes into the view whose slots take "Head Equipment"; one already worn comes back.
    const auto worn = Item("Helmet");
    headLoot.ItemHolders()[0]->SetItem(worn);
    const auto helmet = Inspect("Helmet", 1);
    EXPECT_TRUE(equip.gameObject().activeSelf());
    inspector.On_EquipClicked();
    // Both items are helmets, so identity tells them apart: the inspected one is now worn, and the
    // old one took over the slot it left.
    EXPECT_EQ(headLoot.ItemHolders()[0]->CurrentItem(), helmet);
    EXPECT_EQ(inventoryLoot.ItemHolders()[0]->CurrentItem(), worn);
}

} // namespace
} // namespace kindling::test
