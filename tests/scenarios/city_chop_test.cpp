// The road of one event in the shipped City: chopping a tree with the axe from the hotbar, step by step.

#include "app/runner.h"
#include "events/player_event_handler.h"
#include "frontend/analytic_data.h"
#include "frontend/analytic_manager.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/item_property.h"
#include "items/loot_object.h"
#include "items/savable_item.h"
#include "platform/audio/audio_system.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/engine/transform.h"
#include "platform/input/input_layer.h"
#include "platform/input/input_script.h"
#include "player/fp_manager.h"
#include "player/fp_tool.h"
#include "player/item_pickup.h"
#include "player/mineable_object.h"
#include "scenarios/city_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

class CityChop : public CityTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenCity(2));
        player = engine().FindObjectOfType<PlayerEventHandler>();
        inventory = InventoryController::Instance();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(inventory, nullptr);
        for (MineableObject* mineable : engine().FindObjectsOfType<MineableObject>()) {
            if (mineable->transform().position() == Vector3(-9.0f, 0, -3)) {
                tree = mineable;
            }
        }
        ASSERT_NE(tree, nullptr);
        for (FPTool* tool : engine().FindObjectsOfType<FPTool>(true)) {
            if (tool->m_ObjectName == "Stone Axe") {
                axe = tool;
            }
        }
        ASSERT_NE(axe, nullptr);
        // Two metres in front of the tree, looking at it (the view starts along +Z).
        player->transform().SetPosition(Vector3(-9.0f, 0.05f, -5.0f));
    }

    void Play(const std::string& script) {
        DataErrors errors;
        auto parsed = InputScript::Parse(script, "chop.txt", kFrameTime, errors);
        ASSERT_TRUE(parsed) << ::testing::PrintToString(errors.lines());
        engine().System<InputLayer>().SetBackend(std::make_unique<ScriptedInput>(std::move(*parsed)));
    }

    int WoodInPickups() {
        int total = 0;
        for (ItemPickup* pickup : engine().FindObjectsOfType<ItemPickup>()) {
            if (pickup->gameObject().alive() && pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wood") {
                total += pickup->ItemToAdd->CurrentInStack();
            }
        }
        return total;
    }

    PlayerEventHandler* player = nullptr;
    InventoryController* inventory = nullptr;
    MineableObject* tree = nullptr;
    FPTool* axe = nullptr;
};

TEST_F(CityChop, TheAxeFromTheHotbarChopsTheTreeStepByStep) {
    // Room for one more stack only, so the last wood lands in the world.
    std::shared_ptr<ItemData> stone;
    ASSERT_TRUE(inventory->Database()->FindItemByName("Stone", stone));
    const auto& holders = inventory->InventoryLoot->ItemHolders();
    bool spare = false;
    for (const auto& holder : holders) {
        if (!holder->HasItem()) {
            if (spare) {
                holder->SetItem(MakeItem(stone, 1));
            }
            spare = true;
        }
    }
    ASSERT_EQ(inventory->GetItemCount("Wood"), 20);

    int attempts = 0, swings = 0, hits = 0;
    // The button tries the held attack first, then the single one; either reaching the axe is the attempt.
    player->AttackOnce.AddListener(Unowned([&] { ++attempts; }));
    player->AttackContinuously.AddListener(Unowned([&] { ++attempts; }));
    // Loose wood the City's spawners placed, apart from what the chopping drops.
    const int lying = WoodInPickups();
    axe->m_Attack.AddListener(Unowned([&] { ++swings; }));
    // Heard as the melee hit ends, before the tool hit gives the wood of that swing.
    std::vector<int> woodAtHit;
    axe->m_Hit.AddListener(Unowned([&] {
        ++hits;
        woodAtHit.push_back(inventory->GetItemCount("Wood") + WoodInPickups());
    }));
    Play("at 1 press Alpha1\n"
         "at 1s press Mouse0\nat 2s press Mouse0\nat 3s press Mouse0\nat 4s press Mouse0\n");

    // The hotbar's first slot holds the axe: the hands draw it.
    RunSeconds(0.9f);
    ASSERT_TRUE(player->EquippedItem.Get());
    EXPECT_EQ(player->EquippedItem.Get()->Name(), "Stone Axe");
    const auto durability = player->EquippedItem.Get()->GetPropertyValue("Durability");

    // 1-2. The button's attempt reaches the axe, which swings and arms its cooldown; no hit before the impact.
    RunSeconds(0.15f);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(swings, 1);
    EXPECT_GT(axe->nextUseTime(), 1.0f);
    EXPECT_EQ(hits, 0);
    // 3. At the impact frame the hit lands: the chop sounds like wood and the axe wears by one.
    engine().System<AudioSystem>().ClearPlaybacks();
    RunSeconds(0.4f);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(durability->Float().m_Current, 99.0f);
    bool chopSound = false;
    for (const Playback& playback : engine().System<AudioSystem>().playbacks()) {
        chopSound = chopSound || playback.clip->name().rfind("Chop Wood", 0) == 0;
    }
    EXPECT_TRUE(chopSound);
    // 4. 25 damage of 100 health at 200 yields: 50 wood a hit, and the tree loses 25.
    EXPECT_EQ(inventory->GetItemCount("Wood"), 70);
    EXPECT_EQ(tree->Health(), 75.0f);

    RunSeconds(3.5f);
    EXPECT_EQ(hits, 4);
    EXPECT_EQ(woodAtHit, (std::vector<int>{20 + lying, 70 + lying, 120 + lying, 170 + lying}));
    // 5. Stacks first (the start stack to 100), then the empty holder, the rest dropped as one pickup.
    EXPECT_EQ(inventory->GetItemCount("Wood"), 200);
    EXPECT_EQ(WoodInPickups(), 20 + lying);
    // 6. Used up: counted as a chopped tree, replaced by its stump, gone.
    EXPECT_EQ(AnalyticManager::instance()->analyticData->treeChopped, 1);
    int stumps = 0;
    for (Transform* t : engine().FindObjectsOfType<Transform>()) {
        stumps += t->gameObject().name() == "Tree Stump(Clone)" ? 1 : 0;
    }
    EXPECT_EQ(stumps, 1);
    int trees = 0;
    for (MineableObject* mineable : engine().FindObjectsOfType<MineableObject>()) {
        trees += mineable->transform().position() == Vector3(-9.0f, 0, -3) ? 1 : 0;
    }
    EXPECT_EQ(trees, 0);
    EXPECT_TRUE(log().errors().empty()) << ::testing::PrintToString(log().errors());
}

} // namespace
} // namespace kindling::test
