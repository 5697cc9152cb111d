/*
 * Tests the inventory controller and what depends on its state: opening and closing, counts over
 * several collections, equipment wear, death, loot containers, and the tables that fill containers
 * and spawners. Requests enter through SetState, player events or OnInteract, and the tests read
 * back the state, the holders and the log. State changes share a half-second gap, so a test that
 * makes several must let time pass between them, except for death. Loot tables are registered by
 * name and reached through the same name on a container or spawner; their random results are
 * checked by bounds, or by an average over many fills.
 */
#include "inventory_fixture.h"

#include "events/health_event_data.h"
#include "items/inventory_close_button.h"
#include "items/spawner_master.h"
#include "items/spawner_master_setting.h"
#include "items/startup_items.h"

namespace kindling::test {
namespace {

using Strings = std::vector<std::string>;

TEST_F(InventoryTest, StateChangesNeedHalfASecond) {
    EXPECT_TRUE(Open(ET::InventoryState::Normal));
    RunSeconds(0.3f);
    EXPECT_FALSE(Open(ET::InventoryState::Closed));
    EXPECT_TRUE(inventory->State.Is(ET::InventoryState::Normal));
    // Together with the first wait this makes 0.6 seconds since the opening. The refused attempt
    // must not have restarted the gap, or only 0.3 seconds would count here.
    RunSeconds(0.3f);
    EXPECT_TRUE(Open(ET::InventoryState::Closed));
    EXPECT_TRUE(inventory->IsClosed());

    // The gap is real time: it runs while the game is paused.
    engine().time().SetTimeScale(0.0f);
    // Game time stands still during these frames, so a gap measured in it would never end and the
    // next change would be refused.
    RunFrames(40);
    EXPECT_TRUE(Open(ET::InventoryState::Trade));

    // Death closes at once, whatever the gap.
    player.Death.Send();
    EXPECT_TRUE(inventory->IsClosed());
}

TEST_F(InventoryTest, TheCloseButtonFollowsThePanelAndCloses) {
    GameObject& screen = Make("Screen", &gui);
    CanvasGroup& group = screen.AddComponent<CanvasGroup>();
    GameObject& buttonObject = Make("Close", &screen);
    Button& button = buttonObject.AddComponent<Button>();
    InventoryCloseButton& close = Make("Close Logic", &gui).AddComponent<InventoryCloseButton>();
    close.m_Button = Ref<Button>(&button);
    close.m_PanelGroup = Ref<CanvasGroup>(&group);
    // A half-faded panel does not count as shown, so the button must be hidden after the wait.
    group.SetAlpha(0.5f);
    RunSeconds(0.6f);
    EXPECT_FALSE(buttonObject.activeSelf());
    group.SetAlpha(1.0f);
    // Paused from here on: the button has to appear, and the gap before the click has to pass,
    // without game time moving.
    engine().time().SetTimeScale(0.0f);
    RunFrames(40);
    EXPECT_TRUE(buttonObject.activeSelf());

    ASSERT_TRUE(Open(ET::InventoryState::Normal));
    // Gets past the gap started by the opening; without it the close asked for by the click would
    // be refused.
    RunFrames(40);
    button.onClick.Invoke();
    EXPECT_TRUE(inventory->IsClosed());
}

TEST_F(InventoryTest, CountingAndRemovingOverInventoryAndHotbar) {
    Fill(inventoryLoot, {{"Wood", 15}});
    Fill(hotbarLoot, {{"Wood", 5}});
    Fill(headLoot, {{"Helmet", 1}});
    EXPECT_EQ(inventory->GetItemCount("Wood"), 20);
    // The helmet is worn in the head collection, which this count leaves out: only the inventory
    // and the hotbar are added up.
    EXPECT_EQ(inventory->GetItemCount("Helmet"), 0);
    // The inventory is drained before the hotbar: its 15 go first, then 3 of the other 5, which
    // leaves 2.
    inventory->RemoveItem("Wood", 18);
    EXPECT_EQ(inventoryLoot.GetItemCount("Wood"), 0);
    EXPECT_EQ(hotbarLoot.GetItemCount("Wood"), 2);
    inventory->RemoveItem("Wood", 50);
    EXPECT_EQ(inventory->GetItemCount("Wood"), 0);
    EXPECT_TRUE(log().errors().empty());

    int added = 0;
    // The removals above emptied the hotbar, and Stone stacks to 100, so all 25 fit into one
    // holder.
    EXPECT_TRUE(inventory->AddItemToCollection("Stone", 25, "Hotbar", added));
    EXPECT_EQ(added, 25);
    EXPECT_FALSE(inventory->AddItemToCollection("Spear", 1, "Hotbar", added));
    EXPECT_FALSE(inventory->AddItemToCollection("Stone", 1, "Pockets", added));
    // The whole list is compared, so the unknown item tried before must have failed without a
    // warning of its own.
    EXPECT_EQ(log().warnings(), (Strings{"No collection with the name 'Pockets' was found! No item added."}));

    auto axe = Item("Axe");
    hotbarLoot.ItemHolders()[1]->SetItem(axe);
    // The axe lies in the hotbar, so the removal has to look beyond the inventory. The second try
    // must find nothing.
    EXPECT_TRUE(inventory->TryRemoveItem(axe));
    EXPECT_FALSE(hotbarLoot.HasItem(axe));
    EXPECT_FALSE(inventory->TryRemoveItem(axe));
}

TEST_F(InventoryTest, MissingViewsLogAndGiveNeutralResults) {
    inventory->SetItems("Inventory", nullptr);
    inventory->SetItems("Hotbar", nullptr);
    EXPECT_EQ(inventory->GetItemCount("Wood"), 0);
    inventory->RemoveItem("Wood", 3);
    // With both views gone the item stays whole with the caller. It is not thrown into the world
    // either, although Wood has a world object.
    const AddOutcome outcome = inventory->AddSavableItemToPlayer(Item("Wood", 4));
    EXPECT_EQ(outcome.added, 0);
    EXPECT_EQ(outcome.kept, 4);
    EXPECT_TRUE(Pickups().empty());
    EXPECT_FALSE(log().errors().empty());
    EXPECT_EQ(log().errors()[0], "No container with the name Inventory found!");
}

TEST_F(InventoryTest, DamageWearsEquipmentAndDeathEmptiesEverything) {
    auto helmet = Item("Helmet");
    headLoot.ItemHolders()[0]->SetItem(helmet);
    int changes = 0;
    inventory->EquipmentChanged.AddListener(Unowned([&changes](const std::shared_ptr<ItemHolder>&) { ++changes; }));
    // Accepts every health change, so that the attempts below succeed and their effect on the
    // equipment can be seen.
    player.ChangeHealth.SetTryer(Unowned([](const std::shared_ptr<HealthEventData>&) { return true; }));
    // Healing must not wear anything. The damage that follows uses up the helmet's Durability of
    // 1, and the worn-out item leaves its holder.
    player.ChangeHealth.Try(std::make_shared<HealthEventData>(5.0f));
    EXPECT_TRUE(headLoot.ItemHolders()[0]->HasItem());
    player.ChangeHealth.Try(std::make_shared<HealthEventData>(-5.0f));
    EXPECT_FALSE(headLoot.ItemHolders()[0]->HasItem());
    EXPECT_GE(changes, 1);

    Fill(inventoryLoot, {{"Wood", 3}, {"Axe", 1}});
    Fill(hotbarLoot, {{"Stone", 2}});
    Fill(headLoot, {{"Hammer", 1}}); // no "Durability": never wears
    player.ChangeHealth.Try(std::make_shared<HealthEventData>(-5.0f));
    EXPECT_TRUE(headLoot.ItemHolders()[0]->HasItem());
    inventory->PlayerMoney().Set(123.0f);
    // Death clears the inventory, the hotbar and the equipment without spilling pickups, while the
    // money set just before stays.
    player.Death.Send();
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"-", "-", "-", "-"}));
    EXPECT_EQ(Describe(hotbarLoot), (Strings{"-", "-"}));
    EXPECT_EQ(Describe(headLoot), (Strings{"-"}));
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(inventory->PlayerMoney().Get(), 123.0f);
}

TEST_F(InventoryTest, LootContainersOpenThroughTheStates) {
    LootObject& chest = Collection("Chest", 3, false);
    chest.ItemHolders()[1]->SetItem(Item("Axe"));
    RunFrames(1);
    chest.OnInteract();
    EXPECT_TRUE(inventory->State.Is(ET::InventoryState::Loot));
    EXPECT_EQ(opener->CurrentContainer(), &chest);
    EXPECT_EQ(lootView.CurrentLootObject(), &chest);
    EXPECT_TRUE(lootView.IsOpen());

    // Opening through the container started the same gap as any other state change, so closing has
    // to wait it out.
    RunSeconds(0.6f);
    EXPECT_TRUE(Open(ET::InventoryState::Closed));
    EXPECT_EQ(opener->CurrentContainer(), nullptr);
    // Within half a second of the close nothing opens; later it does.
    chest.OnInteract();
    EXPECT_TRUE(inventory->IsClosed());
    RunSeconds(0.6f);
    chest.OnInteract();
    EXPECT_TRUE(inventory->State.Is(ET::InventoryState::Loot));

    // A container destroyed while shown is let go of.
    engine().Destroy(chest.gameObject());
    RunFrames(2);
    EXPECT_EQ(opener->CurrentContainer(), nullptr);
    EXPECT_EQ(lootView.CurrentLootObject(), nullptr);
}

TEST_F(InventoryTest, StartItemsAndMoney) {
    StartupItems& start = Make("Start").AddComponent<StartupItems>();
    start.m_InventoryItems = {{{"Wood"}, 25}, {{"Spear"}, 1}, {{"Axe"}, 1}};
    start.m_HotbarItems = {{{"Stone"}, 3}};
    start.InitialMoney = 250.0f;
    start.SetPlayerDefaultInventory();
    EXPECT_EQ(inventory->PlayerMoney().Get(), 250.0f);
    // The 25 Wood become stacks of 20 and 5. The unknown Spear is passed over with a warning and
    // must not keep the Axe listed after it from being added.
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"Wood 20", "Wood 5", "Axe 1", "-"}));
    EXPECT_EQ(Describe(hotbarLoot), (Strings{"Stone 3", "-"}));
    ASSERT_EQ(log().warnings().size(), 1u);
    EXPECT_NE(log().warnings()[0].find("\"Spear\""), std::string::npos);
}

class LootTableTest : public InventoryTest {
protected:
    // Registers the table while it is still empty. The tests fill in or change its entries later
    // through the returned pointer, and containers see those changes because the table is shared.
    std::shared_ptr<SpawnerMasterSetting> Table(const std::string& name) {
        auto table = std::make_shared<SpawnerMasterSetting>();
        table->m_Name = name;
        engine().Extension<ItemTables>().AddLootTable(table);
        return table;
    }
};

TEST_F(LootTableTest, CategoryRolls) {
    auto table = Table("Chest");
    table->itemCategoryChances = {{ItemCategoryEnums::Resource, 1.0f}, {ItemCategoryEnums::Tool, 1.0f}};
    std::shared_ptr<SavableItem> item;
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(table->GetTheSavableItem(item));
        // The first entry always comes, so tools never do; stack 20 gives 1 unit, 100 gives 1 to 9.
        ASSERT_EQ(item->ItemData()->m_Category, "Resource");
        ASSERT_GE(item->CurrentInStack(), 1);
        ASSERT_LE(item->CurrentInStack(), item->ItemData()->m_StackSize == 100 ? 9 : 1);
    }
    // Traders' amounts reach up to one below a full stack. Over 400 rolls some amount must exceed
    // 9, the most that an ordinary roll gave above.
    table->IsTraders = true;
    int top = 0;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(table->GetTheSavableItem(item));
        ASSERT_LT(item->CurrentInStack(), item->ItemData()->m_StackSize);
        top = std::max(top, item->CurrentInStack());
    }
    EXPECT_GT(top, 9);

    // Chance 0 never comes; a category without world objects is passed over with a warning.
    table->IsTraders = false;
    table->itemCategoryChances = {{ItemCategoryEnums::Consumable, 1.0f}, {ItemCategoryEnums::Gun, 1.0f}};
    // The only Consumable is the Apple, which has no world object, and the catalogue has no Gun
    // category, so neither entry can yield an item. One warning covers the whole roll.
    EXPECT_FALSE(table->GetTheSavableItem(item));
    EXPECT_EQ(log().warnings().size(), 1u);
    table->itemCategoryChances = {{ItemCategoryEnums::Tool, 0.0f}};
    EXPECT_FALSE(table->GetTheSavableItem(item));
}

TEST_F(LootTableTest, ContainersFillOnceFromTheirTable) {
    auto table = Table("Chest");
    table->itemCategoryChances = {{ItemCategoryEnums::Tool, 0.2f}};
    LootObject& chest = Collection("Chest", 8, false);
    chest.itemSpawnSetting.name = "Chest";
    int filled = 0;
    constexpr int kChests = 200;
    for (int i = 0; i < kChests; ++i) {
        // Every reset rolls again from the table, so one chest can stand for 200.
        chest.ResetLootObject();
        ASSERT_EQ(chest.ItemHolders().size(), 8u);
        for (const auto& holder : chest.ItemHolders()) {
            filled += holder->HasItem() ? 1 : 0;
        }
    }
    // Each of the 8 holders fills with chance 0.2, which gives 1.6 per chest on average. One chest
    // varies by about 1.13, the mean of 200 by about 0.08, so the tolerance is roughly three
    // standard deviations.
    EXPECT_NEAR(static_cast<double>(filled) / kChests, 1.6, 0.25);

    auto fixed = Table("Rifle Crate");
    // The Axe is certain. Stone comes about half the time and is cut from 250 to its stack of 100.
    // The Spear never appears despite its chance of 1, as the catalogue does not know it.
    fixed->fixedLootItems = {{"Axe", 1, 1.0f}, {"Stone", 250, 0.5f}, {"Spear", 1, 1.0f}};
    LootObject& crate = Collection("Crate", 8, false);
    crate.itemSpawnSetting.name = "Rifle Crate";
    for (int i = 0; i < 40; ++i) {
        crate.ResetLootObject();
        // A fixed list decides the number of holders by what was rolled, here one or two, and not
        // by the capacity of 8. The emptied list below therefore leaves no holders at all.
        const Strings content = Describe(crate);
        ASSERT_TRUE(content == Strings{"Axe 1"} || content == (Strings{"Axe 1", "Stone 100"})) << content.size();
    }
    fixed->fixedLootItems = {};
    crate.ResetLootObject();
    EXPECT_TRUE(crate.ItemHolders().empty());
}

TEST_F(LootTableTest, RestoredContainersKeepTheirSavedHolders) {
    auto table = Table("Chest");
    table->itemCategoryChances = {{ItemCategoryEnums::Tool, 1.0f}};
    LootObject& chest = Collection("Chest", 8, false);
    chest.itemSpawnSetting.name = "Chest";
    HolderList saved = {std::make_shared<ItemHolder>(), std::make_shared<ItemHolder>()};
    saved[1]->SetItem(Item("Wood", 3));
    // Restored before the container has run a frame. With a Tool chance of 1 its own fill would
    // put an item in all 8 holders, so an overwrite could not go unnoticed.
    chest.RestoreHolders(saved);
    RunFrames(2); // the container's own first-frame fill
    EXPECT_EQ(Describe(chest), (Strings{"-", "Wood 3"}));
    // An explicit fill must respect the restored holders too, including the empty one.
    chest.SetLootObject();
    EXPECT_EQ(Describe(chest), (Strings{"-", "Wood 3"}));
}

TEST_F(LootTableTest, SpawnersPlaceTheRolledItem) {
    auto table = Table("Ground");
    table->itemCategoryChances = {{ItemCategoryEnums::Resource, 1.0f}};
    GameObject& group = Make("Spawner");
    SpawnerMaster& spawner = group.AddComponent<SpawnerMaster>();
    spawner.itemSpawnSetting.name = "Ground";
    for (int i = 0; i < 3; ++i) {
        // The points are children of the spawner's object and get no table name themselves; only
        // the parent names "Ground".
        Make("Point", &group).AddComponent<ItemSpawner>().transform().SetPosition({float(i), 0, 0});
    }
    RunFrames(2);
    const auto pickups = engine().FindObjectsOfType<ItemPickup>();
    // The chance is 1 and every Resource has a world object, so no roll can come up empty and
    // three points give exactly three pickups.
    ASSERT_EQ(pickups.size(), 3u);
    for (ItemPickup* pickup : pickups) {
        ASSERT_TRUE(pickup->ItemToAdd);
        EXPECT_EQ(pickup->ItemToAdd->ItemData()->m_Category, "Resource");
    }
}

} // namespace
} // namespace kindling::test
