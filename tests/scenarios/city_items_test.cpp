// The shipped City's items: the start items and money, a chest looted by hand through the inventory states, and
// overflow landing in the world as pickups with the HUD's messages.

#include "app/runner.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "frontend/message_displayer.h"
#include "items/inventory_controller.h"
#include "items/item_container.h"
#include "items/item_database.h"
#include "items/item_drag_handler.h"
#include "items/loot_object.h"
#include "items/slot.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/engine/transform.h"
#include "platform/input/input_layer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "player/item_pickup.h"
#include "scenarios/city_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

class CityItems : public CityTest {
protected:
    // Forty frames are run before the tests look, and the start items and their HUD messages are
    // expected to be there by then. A fatal failure here keeps the test body from running, so the
    // tests use `inventory` without checking it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenCity(40));
        inventory = InventoryController::Instance();
        ASSERT_NE(inventory, nullptr);
        ASSERT_TRUE(inventory->enabled());
    }

    // Collects the HUD's message lines by the object name that copies of the line template carry.
    // The texts keep their colour tags, so callers must compare with the tagged string.
    std::vector<std::string> MessageTexts() {
        std::vector<std::string> out;
        for (Text* text : engine().FindObjectsOfType<Text>()) {
            if (text->gameObject().name() == "Message Line(Clone)") {
                out.push_back(text->text());
            }
        }
        return out;
    }

    InventoryController* inventory = nullptr;
};

// Other scenarios build on these amounts; the crafting test counts on the 20 wood.
TEST_F(CityItems, ThePlayerStartsWithTheStartItemsAndMoney) {
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());
    EXPECT_EQ(inventory->PlayerMoney().Get(), 500.0f);
    EXPECT_EQ(inventory->GetItemCount("Stone Axe"), 1);
    EXPECT_EQ(inventory->GetItemCount("Wood"), 20);
    EXPECT_EQ(inventory->GetItemCount("Torch"), 1);
    EXPECT_EQ(inventory->GetItemCount("Bandage"), 2);
    EXPECT_EQ(inventory->GetItems("Inventory")->Slots().size(), 24u);
    EXPECT_EQ(inventory->GetItems("Hotbar")->Slots().size(), 6u);
    const std::vector<std::string> messages = MessageTexts();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "<color=yellow>Wood</color> x 20"), messages.end());
}

TEST_F(CityItems, AChestIsLootedByHandAndOverflowLandsInTheWorld) {
    GameObject* crateObject = GameObject::Find("Weapon Crate");
    ASSERT_NE(crateObject, nullptr);
    LootObject* crate = crateObject->GetComponent<LootObject>();
    ASSERT_FALSE(crate->ItemHolders().empty());
    // The rifle must be the crate's first item, because the drag below takes whatever lies in the
    // first slot of the loot view.
    EXPECT_EQ(crate->ItemHolders()[0]->CurrentItem()->Name(), "Rifle");

    // Interacting must both switch the inventory to the Loot state and open the "Loot" container,
    // with no frame in between.
    crate->OnInteract();
    ASSERT_TRUE(inventory->State.Is(ET::InventoryState::Loot));
    ItemContainer* lootView = inventory->GetItems("Loot");
    ASSERT_TRUE(lootView->IsOpen());
    ItemDragHandler* drag = engine().FindObjectOfType<ItemDragHandler>();
    ASSERT_NE(drag, nullptr);

    // Drag the rifle into the first empty inventory slot.
    Slot* rifleSlot = lootView->Slots()[0].get();
    Slot* empty = nullptr;
    for (const Ref<Slot>& slot : inventory->GetItems("Inventory")->Slots()) {
        if (!slot->HasItem()) {
            empty = slot.get();
            break;
        }
    }
    ASSERT_NE(empty, nullptr);
    // Drives the drag handler directly with a default pointer event: the source slot and its
    // container are passed in, and the target slot is given on release.
    drag->OnBeginDrag(PointerEventData{}, Ref<Slot>(rifleSlot), Ref<ItemContainer>(lootView));
    drag->EndDragOver(empty);
    // The two checks together show a move: one rifle has arrived and the source slot is empty, so
    // it was neither copied nor lost.
    EXPECT_EQ(inventory->GetItemCount("Rifle"), 1);
    EXPECT_FALSE(rifleSlot->HasItem());

    // Fill the inventory, then give more than fits: the rest lands as pickups.
    std::shared_ptr<ItemData> stone;
    ASSERT_TRUE(inventory->Database()->FindItemByName("Stone", stone));
    // The inventory's 24 slots and the hotbar's 6 make 30, and the start items and the rifle
    // already take some of them. Thirty loads of 100 stones therefore cannot all fit as long as a
    // slot holds no more than 100.
    for (int i = 0; i < 30; ++i) {
        inventory->AddSavableItemToPlayer(MakeItem(stone, 100));
    }
    RunFrames(2);
    int pickups = 0;
    for (ItemPickup* pickup : engine().FindObjectsOfType<ItemPickup>()) {
        // The condition covers the whole `&&`, so a pickup without an item, or with another item,
        // adds 0.
        pickups += pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Stone" ? 1 : 0;
    }
    // Only the presence of stone pickups is required; how many there are depends on stack sizes
    // and free slots.
    EXPECT_GT(pickups, 0);
    const std::vector<std::string> messages = MessageTexts();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "<color=#FF0000>Inventory is full</color>"), messages.end());

    RunSeconds(0.6f);
    EXPECT_TRUE(inventory->SetState.Try(ET::InventoryState::Closed));
    RunFrames(1);
    EXPECT_FALSE(lootView->IsOpen());
}

// Walks the whole item database and spawns each item's world object in turn, so a new item in the
// data is covered without touching this test.
TEST_F(CityItems, EveryDroppableItemHasADrawnPickupOfItself) {
    TemplateLibrary& templates = engine().System<TemplateLibrary>();
    int checked = 0;
    for (const ItemCategory& category : inventory->Database()->m_Categories) {
        for (const auto& item : category.m_Items) {
            // Names the item in any failure message, since all items share the same checks.
            SCOPED_TRACE(item->m_Name);
            // An item may lack a world object only if it is buildable; such items are skipped and
            // not counted.
            if (item->m_WorldObject.empty()) {
                EXPECT_TRUE(item->m_IsBuildable);
                continue;
            }
            GameObject* dropped = templates.Instantiate(item->m_WorldObject, Vector3(0, 50, 0), Quaternion::identity());
            ASSERT_NE(dropped, nullptr);
            EXPECT_FALSE(dropped->GetComponentsInChildren<MeshRenderer>().empty());
            // A template with its own ItemPickup must hand out the very item that names it, which
            // catches a template assigned to the wrong item. One without the component is accepted
            // only if it is the shared bag.
            if (ItemPickup* pickup = dropped->GetComponent<ItemPickup>()) {
                EXPECT_EQ(pickup->m_DefaultItem.name, item->m_Name);
            } else {
                EXPECT_EQ(item->m_WorldObject.name, "_Bag_Pickup");
            }
            engine().Destroy(*dropped);
            ++checked;
        }
    }
    // Keeps the test from passing on an empty or mostly skipped database, where the loop would
    // check next to nothing.
    EXPECT_GT(checked, 40);
    RunFrames(1);
}

} // namespace
} // namespace kindling::test
