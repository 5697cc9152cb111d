/*
 * Exercises item collections from single stacks up to mouse drags: adding with overflow into world
 * pickups, dropping, counting, pouring, swapping, slot views with their filters, and the drag
 * handler. A typical test seeds holders with Fill, acts through a loot object, the controller or
 * the drag handler, and compares the text forms given by Describe, Pickups and Messages. Holders
 * are the shared state: views, slots and drags all work on the holders of a loot object, so a
 * change made through one shows in the others. The drag tests need the inventory opened first,
 * which their fixture does.
 */
#include "inventory_fixture.h"

#include "items/item_drag_handler.h"
#include "platform/input/input_layer.h"
#include "platform/physics/rigidbody.h"

namespace kindling::test {
namespace {

using Content = std::vector<std::pair<std::string, int>>;
using Strings = std::vector<std::string>;

TEST_F(InventoryTest, AddingStacksThenFillsAndOverflows) {
    struct Case {
        const char* name;
        // Has to name all four holders, the empty ones as an empty name: Fill leaves holders
        // beyond the end of its list untouched, so a shorter row would keep items of the row
        // before.
        Content before;
        std::string item;
        int amount;
        Strings after;
        // Units that ended up in the collection, not the units asked for. In the row with 65 Wood
        // the one empty holder takes 20, and the other 45 leave as pickups of 20, 20 and 5.
        int added;
        Strings pickups;
    };
    // Wood stacks to 20. In the first row the existing 10 takes 10 of the 30 and the remaining 20
    // start a new stack. In the third row the stack of 15 takes 5 of the 8 before the empty holder
    // ahead of it gets the last 3, so partial stacks come before empty holders whatever their
    // order.
    const Case cases[] = {
        {"tops up, then a new stack",
         {{"Wood", 10}, {"", 0}, {"", 0}, {"", 0}},
         "Wood",
         30,
         {"Wood 20", "Wood 20", "-", "-"},
         30,
         {}},
        {"stack size 1 takes empty holders",
         {{"Axe", 1}, {"", 0}, {"Stone", 1}, {"", 0}},
         "Axe",
         2,
         {"Axe 1", "Axe 1", "Stone 1", "Axe 1"},
         2,
         {}},
        {"stacks later in the list first",
         {{"", 0}, {"Wood", 15}, {"", 0}, {"", 0}},
         "Wood",
         8,
         {"Wood 3", "Wood 20", "-", "-"},
         8,
         {}},
        {"a rest above one stack leaves as several pickups",
         {{"Stone", 1}, {"Stone", 1}, {"Stone", 1}, {"", 0}},
         "Wood",
         65,
         {"Stone 1", "Stone 1", "Stone 1", "Wood 20"},
         20,
         {"Wood 20", "Wood 20", "Wood 5"}},
        {"names differ only in case: no stacking",
         {{"wood", 5}, {"", 0}, {"", 0}, {"", 0}},
         "Wood",
         3,
         {"wood 5", "Wood 3", "-", "-"},
         3,
         {}},
        {"zero units create nothing", {{"", 0}, {"", 0}, {"", 0}, {"", 0}}, "Wood", 0, {"-", "-", "-", "-"}, 0, {}},
        {"negative units are refused",
         {{"Wood", 5}, {"", 0}, {"", 0}, {"", 0}},
         "Wood",
         -3,
         {"Wood 5", "-", "-", "-"},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one world, so pickups thrown by an overflowing row would be counted again
        // in the next one.
        for (ItemPickup* pickup : engine().FindObjectsOfType<ItemPickup>()) {
            engine().Destroy(pickup->gameObject());
        }
        RunFrames(1);
        Fill(inventoryLoot, c.before);
        // No row expects -1, so a call that leaves the out parameter unset fails even where 0 is
        // expected.
        int added = -1;
        const bool result = inventoryLoot.TryAddItem(Data(c.item), c.amount, added);
        EXPECT_EQ(result, c.added > 0);
        EXPECT_EQ(Describe(inventoryLoot), c.after);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(Pickups(), c.pickups);
    }
}

TEST_F(InventoryTest, PlayerCollectionsPushTheirMessages) {
    Fill(inventoryLoot, {{"Stone", 1}, {"Stone", 1}, {"Stone", 1}, {"", 0}});
    auto gift = Item("Wood", 20);
    // Raises the item above its stack size of 20, so that one call shows both outcomes: the last
    // empty holder takes 20 and the other 30 leave as pickups of 20 and 10.
    gift->SetCurrentInStack(50);
    inventory->AddSavableItemToPlayer(gift);
    EXPECT_EQ(Messages(), (Strings{"<color=yellow>Wood</color> x 20", "<color=#FF0000>Inventory is full</color>"}));
    EXPECT_EQ(Pickups(), (Strings{"Wood 20", "Wood 10"}));

    // Full: no pick-up message, only the full one; a chest pushes nothing.
    inventoryLoot.TryAddItem(Data("Hammer"), 1);
    // The false argument marks the chest as not the player's. 50 Wood overflow its single holder
    // just as they would in the player's collection, so a message from the chest would push the
    // count past 3.
    LootObject& chest = Collection("Chest", 1, false);
    chest.TryAddItem(Data("Wood"), 50);
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages()[2], "<color=#FF0000>Inventory is full</color>");
}

TEST_F(InventoryTest, OverflowWithoutAWorldObjectStaysWithTheCaller) {
    // Leaves room for exactly 5 Apples, as they stack to 10. The 10 offered below must split into
    // 5 added and 5 kept, with none dropped because the catalogue gives Apples no world object.
    Fill(inventoryLoot, {{"Apple", 10}, {"Apple", 10}, {"Apple", 10}, {"Apple", 5}});
    auto apples = Item("Apple", 10);
    const AddOutcome outcome = inventory->AddSavableItemToPlayer(apples);
    EXPECT_EQ(outcome.added, 5);
    EXPECT_EQ(outcome.dropped, 0);
    EXPECT_EQ(outcome.kept, 5);
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(log().warnings().size(), 1u);
    // No null object was made and nothing claims to be full.
    EXPECT_EQ(Messages(), (Strings{"<color=yellow>Apple</color> x 5"}));
}

TEST_F(InventoryTest, DroppingThrowsTheItemAsAPickup) {
    GameObject& axePickup = *engine().System<TemplateLibrary>().Instantiate("Axe Pickup", {}, {});
    axePickup.AddComponent<Rigidbody>();
    engine().Destroy(axePickup);
    // The player's collections throw from the player.
    playerObject.transform().SetPosition({1, 2, 3});
    // This axe is never put into a holder, so the drop must succeed without finding the item in
    // the collection.
    auto axe = Item("Axe");
    EXPECT_TRUE(inventoryLoot.Try_DropItem(axe));
    ItemPickup* pickup = engine().FindObjectOfType<ItemPickup>();
    ASSERT_NE(pickup, nullptr);
    // Compares shared pointers, so the pickup must carry this very item and not an equal copy.
    EXPECT_EQ(pickup->ItemToAdd, axe);
    EXPECT_EQ(pickup->gameObject().name(), "Axe Pickup(Clone)");
    EXPECT_EQ(pickup->transform().position(), Vector3(1, 2, 3));
    // The turn comes from the template's own rotation of [0, 90, 0]; the player was moved but not
    // turned.
    EXPECT_NEAR(pickup->transform().eulerAngles().y, 90.0f, 0.01f);
    EXPECT_FALSE(inventoryLoot.Try_DropItem(Item("Apple")));

    // Interacting gives the item back through the inventory.
    RunFrames(1);
    pickup->OnInteract();
    RunFrames(1);
    EXPECT_TRUE(Pickups().empty());
    EXPECT_EQ(Describe(inventoryLoot)[0], "Axe 1");
}

TEST_F(InventoryTest, RemovingCountingPouringFitting) {
    Fill(inventoryLoot, {{"Wood", 15}, {"wood", 4}, {"Wood", 3}, {"", 0}});
    // 15 + 3: names are matched by case, so the 4 units of "wood" stay out of the count and out of
    // the removals below.
    EXPECT_EQ(inventoryLoot.GetItemCount("Wood"), 18);
    // Removal runs from the front: the first stack gives all 15 and empties its holder, and the
    // third gives the last 1.
    inventoryLoot.RemoveItems("Wood", 16);
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"-", "wood 4", "Wood 2", "-"}));
    // Asking for more than there is takes the remaining 2 and stops there.
    inventoryLoot.RemoveItems("Wood", 50);
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"-", "wood 4", "-", "-"}));

    HolderList target = {std::make_shared<ItemHolder>(), std::make_shared<ItemHolder>()};
    HolderList source = {std::make_shared<ItemHolder>()};
    target[0]->SetItem(Item("Wood", 15));
    source[0]->SetItem(Item("Wood", 20));
    // The first target has room for 5 and the empty second one for the other 15, so all 20 fit.
    // Once Stone blocks the second holder only 5 would fit. Either way the check must leave both
    // lists as they were, which the counts below confirm.
    EXPECT_TRUE(CollectionUtils::IsAddedItemsFit(target, source));
    target[1]->SetItem(Item("Stone", 1));
    EXPECT_FALSE(CollectionUtils::IsAddedItemsFit(target, source));
    EXPECT_EQ(target[0]->CurrentItem()->CurrentInStack(), 15);
    EXPECT_EQ(source[0]->CurrentItem()->CurrentInStack(), 20);

    // False means that something was left over, not that nothing moved: 5 units go across and 15
    // stay in the source.
    EXPECT_FALSE(CollectionUtils::PourItems(target, source));
    EXPECT_EQ(target[0]->CurrentItem()->CurrentInStack(), 20);
    EXPECT_EQ(source[0]->CurrentItem()->CurrentInStack(), 15);
    target[1]->SetItem(nullptr);
    EXPECT_TRUE(CollectionUtils::PourItems(target, source));
    EXPECT_FALSE(source[0]->HasItem());
    EXPECT_EQ(target[1]->CurrentItem()->CurrentInStack(), 15);

    auto a = std::make_shared<ItemHolder>();
    auto b = std::make_shared<ItemHolder>();
    auto axe = Item("Axe");
    a->SetItem(axe);
    // Swapping with an empty holder amounts to a move, and the same item object arrives on the
    // other side.
    EXPECT_TRUE(CollectionUtils::SwapItem(*a, *b));
    EXPECT_FALSE(a->HasItem());
    EXPECT_EQ(b->CurrentItem(), axe);
}

TEST_F(InventoryTest, HoldersAnnounceChangesOnceAndEmptyAtZero) {
    auto holder = std::make_shared<ItemHolder>();
    int updates = 0;
    holder->Updated.AddListener(Unowned([&updates](const std::shared_ptr<ItemHolder>&) { ++updates; }));
    auto axe = Item("Axe");
    auto other = std::make_shared<ItemHolder>();
    // Takes the axe through another holder several times first, so that the single update expected
    // below also holds for an item that was bound and unbound before.
    for (int i = 0; i < 4; ++i) {
        other->SetItem(axe);
        other->SetItem(nullptr);
    }
    holder->SetItem(axe);
    // Discards whatever the binding itself announced, so that only the property change is counted.
    updates = 0;
    int propertyChanges = 0;
    axe->PropertyChanged.AddListener(Unowned([&propertyChanges](const auto&) { ++propertyChanges; }));
    axe->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{5, 100});
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(propertyChanges, 1);

    // No SetItem(nullptr) follows: the holder has to notice by itself that its item ran out.
    axe->SetCurrentInStack(0);
    EXPECT_FALSE(holder->HasItem());

    // An item the catalogue does not know is refused when bound.
    auto stranger = std::make_shared<SavableItem>();
    // Built by hand because Data() finds only catalogue items, and the catalogue has no Spear.
    auto data = std::make_shared<ItemData>();
    data->m_Id = 55;
    data->m_Name = "Spear";
    stranger->SetItemData(data);
    EXPECT_FALSE(holder->SetItem(stranger));
    EXPECT_FALSE(holder->HasItem());
}

TEST_F(InventoryTest, ViewsBindSlotsAndLetGo) {
    LootObject& big = Collection("Big", 5, false);
    LootObject& small = Collection("Small", 2, false);
    lootView.Setup(&big);
    ASSERT_EQ(lootView.Slots().size(), 5u);
    // Going from 5 holders to 2 takes this slot out of Slots(), so a pointer to it is kept to see
    // that it was unbound and hidden.
    Slot* fourth = lootView.Slots()[3].get();
    lootView.Setup(&small);
    EXPECT_EQ(lootView.Slots().size(), 2u);
    EXPECT_EQ(fourth->ItemHolder(), nullptr);
    EXPECT_FALSE(fourth->gameObject().activeSelf());

    small.ItemHolders()[0]->SetItem(Item("Wood", 7));
    EXPECT_EQ(lootView.GetItemCount("Wood"), 7);
    // The view must let go of a collection that disappears under it: it counts as closed, finds no
    // Wood although 7 were there, and its slots drop their holders.
    engine().Destroy(small.gameObject());
    RunFrames(1);
    EXPECT_FALSE(lootView.IsOpen());
    EXPECT_EQ(lootView.GetItemCount("Wood"), 0);
    for (const Ref<Slot>& slot : lootView.Slots()) {
        EXPECT_EQ(slot->ItemHolder(), nullptr);
    }
}

TEST_F(InventoryTest, SlotFilters) {
    Slot* head = headView.Slots()[0].get();
    EXPECT_TRUE(head->AllowsItem(Item("Helmet")));
    EXPECT_FALSE(head->AllowsItem(Item("Axe")));
    Slot* any = inventoryView.Slots()[0].get();
    // The empty first list sets no limit on the category; the second names properties an item must
    // have. The Axe has a Durability and passes, Wood has none.
    any->SetFilter({}, {"Durability"});
    EXPECT_TRUE(any->AllowsItem(Item("Axe")));
    EXPECT_FALSE(any->AllowsItem(Item("Wood")));
}

class DragTest : public InventoryTest {
protected:
    ItemDragHandler& drag = Make("Drag", &gui).AddComponent<ItemDragHandler>();
    // The 40 frames run by the base fixture are already past the controller's half-second gap, so
    // this first state change is accepted.
    DragTest() {
        RunFrames(1);
        EXPECT_TRUE(Open(ET::InventoryState::Normal));
    }
    Slot& InventorySlot(size_t i) { return *inventoryView.Slots()[i].get(); }
    void Hold(KeyCode key, bool held) {
        engine().System<InputLayer>().SetKey(key, held);
        RunFrames(1);
    }
    // Shift is released only after the drag has begun, because the split is decided at that
    // moment; releasing it keeps the key from affecting the next drag.
    void Begin(Slot& slot, bool split = false) {
        Hold(KeyCode::LeftShift, split);
        drag.OnBeginDrag(PointerEventData{}, Ref<Slot>(&slot), Ref<ItemContainer>());
        Hold(KeyCode::LeftShift, false);
    }
};

TEST_F(DragTest, SplitDropStackAndSwap) {
    Fill(inventoryLoot, {{"Wood", 7}, {"", 0}, {"Axe", 1}, {"Wood", 18}});
    Begin(InventorySlot(0), true);
    ASSERT_TRUE(drag.IsDragging());
    // Half of 7 is rounded down for the dragged part: 3 go with the drag and 4 stay in the slot.
    EXPECT_EQ(drag.DraggedItem()->CurrentInStack(), 3);
    EXPECT_EQ(Describe(inventoryLoot)[0], "Wood 4");
    drag.EndDragOver(&InventorySlot(1));
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"Wood 4", "Wood 3", "Axe 1", "Wood 18"}));

    // Onto a stack of the same item: what does not fit goes back to the origin.
    Begin(InventorySlot(0));
    // The stack of 18 has room for 2 of the 4 dragged, so the other 2 return to slot 0.
    drag.EndDragOver(&InventorySlot(3));
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"Wood 2", "Wood 3", "Axe 1", "Wood 20"}));

    // Onto another item: the two trade places.
    Begin(InventorySlot(2));
    drag.EndDragOver(&InventorySlot(1));
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"Wood 2", "Axe 1", "Wood 3", "Wood 20"}));

    // A head slot refuses a tool, which returns to its slot.
    Begin(InventorySlot(1));
    drag.EndDragOver(headView.Slots()[0].get());
    EXPECT_EQ(Describe(inventoryLoot)[1], "Axe 1");
    EXPECT_FALSE(headLoot.ItemHolders()[0]->HasItem());
    EXPECT_FALSE(drag.IsDragging());
}

TEST_F(DragTest, ReleasedOutsideEverySlot) {
    Fill(inventoryLoot, {{"Apple", 3}, {"Wood", 5}, {"", 0}, {"", 0}});
    int heard = 0;
    drag.PlayerDroppedItem.AddListener(Unowned([&heard](const std::shared_ptr<SavableItem>&) { ++heard; }));
    // An item without a world object goes back to its own slot.
    Begin(InventorySlot(0));
    drag.EndDragOver(nullptr);
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"Apple 3", "Wood 5", "-", "-"}));
    // Another lands in the world.
    Begin(InventorySlot(1));
    drag.EndDragOver(nullptr);
    EXPECT_EQ(Describe(inventoryLoot), (Strings{"Apple 3", "-", "-", "-"}));
    EXPECT_EQ(Pickups(), (Strings{"Wood 5"}));
    // The event is raised for a release outside the slots even when the item goes back: once for
    // the Apples and once for the Wood, with only one pickup.
    EXPECT_EQ(heard, 2);
}

TEST_F(DragTest, QuickMove) {
    Fill(inventoryLoot, {{"Wood", 5}, {"Axe", 1}, {"", 0}, {"", 0}});
    // Both hotbar holders are taken by other items, so the Wood finds neither a stack to join nor
    // an empty holder.
    Fill(hotbarLoot, {{"Stone", 1}, {"Hammer", 1}});
    // The hotbar has no room: nothing moves and nothing is dropped.
    EXPECT_FALSE(drag.QuickMove(InventorySlot(0)));
    EXPECT_EQ(Describe(inventoryLoot)[0], "Wood 5");
    EXPECT_TRUE(Pickups().empty());

    // With the loot view open, the inventory moves into the container.
    LootObject& chest = Collection("Chest", 2, false);
    // Only the view is set up here and the state stays Normal, so the target of a quick move
    // follows from the loot view being open.
    lootView.Setup(&chest);
    EXPECT_TRUE(drag.QuickMove(InventorySlot(0)));
    EXPECT_EQ(Describe(chest), (Strings{"Wood 5", "-"}));
    EXPECT_EQ(Describe(inventoryLoot)[0], "-");
    // And back.
    EXPECT_TRUE(drag.QuickMove(*lootView.Slots()[0].get()));
    EXPECT_EQ(Describe(inventoryLoot)[0], "Wood 5");
}

} // namespace
} // namespace kindling::test
