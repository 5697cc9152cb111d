// The hotbar: the selected slot is what the hands hold; digits and the wheel select, and a broken item leaves it.

#include "items/hotbar.h"
#include "items/inventory_fixture.h"
#include "platform/input/input_layer.h"
#include "player/fp_manager.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

// Binds a Hotbar to the fixture's two-holder view, with the axe in slot 0 and the hammer in slot
// 1.
class HotbarTest : public InventoryTest {
protected:
    InputLayer& layer = engine().System<InputLayer>();
    Hotbar& hotbar = Make("Hotbar", &gui).AddComponent<Hotbar>();
    std::shared_ptr<SavableItem> axe = Item("Axe");
    std::shared_ptr<SavableItem> hammer = Item("Hammer");

    HotbarTest() {
        hotbar.m_HotbarContainer = Ref<ItemContainer>(&hotbarView);
        playerObject.AddComponent<FPManager>();
        hotbarLoot.ItemHolders()[0]->SetItem(axe);
        hotbarLoot.ItemHolders()[1]->SetItem(hammer);
        RunFrames(2);
    }

    // Press and release each get a frame of their own, so the next press starts from a released
    // key.
    void Type(KeyCode key) {
        layer.SetKey(key, true);
        RunFrames(1);
        layer.SetKey(key, false);
        RunFrames(1);
    }
};

TEST_F(HotbarTest, TheFirstSlotIsSelectedAndDigitsSelectClampedSlots) {
    EXPECT_EQ(hotbar.SelectedIndex(), 0);
    EXPECT_EQ(player.EquippedItem.Get(), axe);
    // Digit n aims at index n - 1, clamped to the two slots: 3 gives 2 and ends at 1, 0 gives -1
    // and ends at 0. Each row changes the selection, so a stuck one would fail.
    const std::pair<KeyCode, int> table[] = {
        {KeyCode::Alpha2, 1}, {KeyCode::Alpha0, 0}, {KeyCode::Alpha3, 1}, {KeyCode::Alpha1, 0}};
    for (const auto& [key, slot] : table) {
        SCOPED_TRACE(static_cast<int>(key));
        Type(key);
        EXPECT_EQ(hotbar.SelectedIndex(), slot);
        EXPECT_EQ(player.EquippedItem.Get(), slot == 0 ? axe : hammer);
    }
    Type(KeyCode::A); // not a number: nothing
    EXPECT_EQ(hotbar.SelectedIndex(), 0);
}

TEST_F(HotbarTest, TheWheelStepsOneSlotEveryThirdFrameWrappingAround) {
    std::vector<int> selected;
    for (int frame = 0; frame < 9; ++frame) {
        player.ScrollValue.Set(0.1f);
        RunFrames(1);
        selected.push_back(hotbar.SelectedIndex());
    }
    // 0.1 a frame against 0.3: a step on every third frame, from slot 0 to 1 and round to 0.
    EXPECT_EQ(selected, (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0, 1}));
}

TEST_F(HotbarTest, EmptyingTheSelectedSlotUnequipsAndAnEmptyHotbarSelectsNothing) {
    // Nothing is selected anew: emptying the holder behind the selected slot must be enough to
    // clear the equipped item.
    hotbarLoot.ItemHolders()[0]->SetItem(nullptr);
    RunFrames(1);
    EXPECT_EQ(player.EquippedItem.Get(), nullptr);
    // No container is assigned, so there is no slot to clamp index 3 to; the call must select
    // nothing and log no error.
    auto& bare = Make("Bare Hotbar", &gui).AddComponent<Hotbar>();
    RunFrames(2);
    bare.TrySelectSlot(3);
    EXPECT_EQ(bare.SelectedSlot(), nullptr);
    EXPECT_TRUE(log().errors().empty());
}

} // namespace
} // namespace kindling::test
