// The hands: equipping, the swing and its hit, mining yields, wear and breaking, and pickups.

#include "creatures/character_health.h"
#include "frontend/analytic_manager.h"
#include "items/hotbar.h"
#include "items/inventory_fixture.h"
#include "items/item_property.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "player/fp_manager.h"
#include "player/fp_tool.h"
#include "player/item_pickup.h"
#include "player/mineable_object.h"
#include "player/raycast_data.h"
#include "research/research_controller.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

// Fixture for an axe held in first person. The axe object hangs under the player, and FPManager is
// added to the player afterwards. Tests of a landed hit go through EquipAxe, LookAt and Swing in
// that order, because an attack is refused during the draw and a hit needs a target in
// RaycastData. No animation plays here, so the impact is raised by hand through
// OnAnimationEvent("Hit").
class ToolTest : public InventoryTest {
protected:
    ResearchController& research = Make("Research").AddComponent<ResearchController>();
    AnalyticManager& analytics = Make("Analytics").AddComponent<AnalyticManager>();
    GameObject& axeObject = Make("Axe FP", &playerObject);
    FPTool& axe = axeObject.AddComponent<FPTool>();
    // Null until the constructor body adds the component. A member initialiser would add it before
    // the axe's fields are filled in.
    FPManager* hands = nullptr;

    // The waits in the helpers and tests depend on these times: 0.25 s outlasts the 0.2 s draw,
    // 0.55 s outlasts the 0.5 s between attacks, and 0.4 s outlasts the 0.3 s holster. Change one
    // and the waits must follow.
    ToolTest() {
        axe.m_ObjectName = "Axe";
        axe.m_ToolPurposes = {ToolPurpose::CutWood};
        axe.m_DamagePerHit = 30.0f;
        axe.m_TimeBetweenAttacks = 0.5f;
        axe.m_MaxReach = 3.0f;
        hands = &playerObject.AddComponent<FPManager>();
        hands->m_DrawTime = 0.2f;
        hands->m_HolsterTime = 0.3f;
        DataErrors errors;
        // Registers the template that the tree test names as its destroyed object.
        engine().System<TemplateLibrary>().AddDocument(nlohmann::json::parse(R"({"templates": [{"name": "Stump"}]})"),
                                                       "stump", errors);
    }

    // The box collider is what the ray in LookAt strikes; an object without one would be missed.
    GameObject& Target(const char* name, Vector3 at) {
        GameObject& object = Make(name);
        object.transform().SetPosition(at);
        object.AddComponent<BoxCollider>();
        return object;
    }
    /// Points the view ray at the object, as the interaction ray would.
    void LookAt(GameObject& object) {
        RaycastHit hit;
        const Vector3 from = playerObject.transform().position();
        // A failed ASSERT leaves only this helper, so after a miss RaycastData keeps its old value
        // and the calling test runs on.
        ASSERT_TRUE(Physics::Raycast(from, object.transform().position() - from, hit, 10.0f));
        player.RaycastData.Set(std::make_shared<RaycastData>(hit));
    }
    // Returns the equipped instance so that a test can follow its durability. On return the draw
    // is over and an attack can be accepted.
    std::shared_ptr<SavableItem> EquipAxe() {
        auto item = Item("Axe");
        EXPECT_TRUE(player.ChangeEquippedItem.Try(item, true));
        RunFrames(1);
        RunSeconds(0.25f); // past the draw time
        return item;
    }
    /// A swing that lands: the attack, then the swing's impact moment.
    bool Swing() {
        // The result says whether the attack was accepted, not whether it struck something. A
        // refused attack raises no impact.
        const bool accepted = player.AttackOnce.Try();
        if (accepted) {
            axe.OnAnimationEvent("Hit");
        }
        // Outlasts the 0.5 s between attacks, so the next Swing is not refused for coming too
        // early.
        RunSeconds(0.55f);
        return accepted;
    }
    /// Wood in the inventory and in the pickups the overflow dropped.
    int WoodGained() {
        // Counting both places makes the sum independent of inventory space: 180 wood shows up as
        // 80 in the holders and 100 in pickups. Pickups already destroyed or without an item are
        // passed over.
        int total = inventory->GetItemCount("Wood");
        for (ItemPickup* pickup : engine().FindObjectsOfType<ItemPickup>()) {
            if (pickup->gameObject().alive() && pickup->ItemToAdd && pickup->ItemToAdd->Name() == "Wood") {
                total += pickup->ItemToAdd->CurrentInStack();
            }
        }
        return total;
    }
    float Durability(const std::shared_ptr<SavableItem>& item) {
        return item->GetPropertyValue("Durability")->Float().m_Current;
    }
};

TEST_F(ToolTest, EquipTimingDrawsTheMatchingObjectAfterTheHolsterTime) {
    auto axeItem = Item("Axe");
    EXPECT_TRUE(player.ChangeEquippedItem.Try(axeItem, false));
    RunFrames(1);
    EXPECT_EQ(hands->EquippedObject(), &axe); // nothing was drawn before: no holster time
    EXPECT_TRUE(axeObject.activeSelf());
    // The same instance again changes nothing.
    EXPECT_TRUE(player.ChangeEquippedItem.Try(axeItem, false));
    EXPECT_TRUE(axe.IsEnabled());
    // An item with no object is held, nothing is drawn, and attacks are refused.
    auto hammer = Item("Hammer");
    // The hammer has no matching object, so the axe is disabled at once but stays visible until
    // the holster time is over.
    EXPECT_TRUE(player.ChangeEquippedItem.Try(hammer, false));
    EXPECT_FALSE(axe.IsEnabled());
    // 0.2 s is short of the 0.3 s holster time; the second wait brings the total to 0.4 s and the
    // object is hidden.
    RunSeconds(0.2f);
    EXPECT_TRUE(axeObject.activeSelf()); // hidden only after m_HolsterTime
    RunSeconds(0.2f);
    EXPECT_FALSE(axeObject.activeSelf());
    // The player's equipped item and the drawn object are separate states: here the first is the
    // hammer and the second is null, and that alone is enough to refuse an attack.
    EXPECT_EQ(player.EquippedItem.Get(), hammer);
    EXPECT_EQ(hands->EquippedObject(), nullptr);
    EXPECT_FALSE(player.AttackOnce.Try());
}

// Each obstacle is set on its own and cleared before the next, so every refusal has a single
// cause.
TEST_F(ToolTest, AttacksAreRefusedWhileRunningNearALadderWithTheInventoryOpenOrJustAfterTheDraw) {
    player.ChangeEquippedItem.Try(Item("Axe"), true);
    RunFrames(1);
    EXPECT_FALSE(player.AttackOnce.Try()); // within the draw time
    RunSeconds(0.25f);
    player.Run.Active = true;
    EXPECT_FALSE(player.AttackOnce.Try());
    player.Run.Active = false;
    // One entry in the list is enough to refuse an attack; the axe's own transform stands in for a
    // ladder.
    player.NearLadders.push_back(Ref<Transform>(&axeObject.transform()));
    EXPECT_FALSE(player.AttackOnce.Try());
    player.NearLadders.clear();
    EXPECT_TRUE(inventory->SetState.Try(ET::InventoryState::Normal));
    EXPECT_FALSE(player.AttackOnce.Try());
    RunSeconds(0.6f);
    EXPECT_TRUE(inventory->SetState.Try(ET::InventoryState::Closed));
    // Nothing under the crosshair: the swing still starts, with its cooldown, and its hit does nothing.
    int attacks = 0;
    axe.m_Attack.AddListener(Unowned([&] { ++attacks; }));
    EXPECT_TRUE(player.AttackOnce.Try());
    // No time has passed since the accepted attack, so the 0.5 s between attacks refuses this one
    // and the listener count stays at 1.
    EXPECT_FALSE(player.AttackOnce.Try());
    axe.OnAnimationEvent("Hit");
    EXPECT_EQ(attacks, 1);
}

TEST_F(ToolTest, ATreeGivesWholeNumberYieldsByResearchAndIsUsedUpOnce) {
    struct Case {
        const char* tech;
        int yields;
    };
    const Case table[] = {{nullptr, 200}, {"Axe Mastery 1", 220}, {"Axe Mastery 3", 240}, {"Axe Mastery 5", 260}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.yields);
        if (c.tech) {
            research.MarkResearchComplete(c.tech);
        }
        // Adding 99 before the integer division rounds a fraction up but leaves whole results
        // alone: 30 × 220 = 6600, plus 99 is 6699, which gives 66.
        EXPECT_EQ(MineableObject::LootCount(100, 30, c.yields), (30 * c.yields + 99) / 100);
    }
    // 30 % of 200 is 60, never 61; the last hit takes what is left.
    EXPECT_EQ(MineableObject::LootCount(100, 30, 200), 60);
    EXPECT_EQ(MineableObject::LootCount(10, 30, 200), 40);
    // A hit without damage yields nothing; rounding up must not turn zero into one.
    EXPECT_EQ(MineableObject::LootCount(100, 0, 200), 0);

    // The loop above completed three techs. Clearing them puts the tree back on the base yield of
    // 200.
    research.SetResearchedTech({});
    GameObject& tree = Target("Empty Tree(Clone)", Vector3(0, 0, 2));
    auto& mineable = tree.AddComponent<MineableObject>();
    mineable.m_DestroyedObject = TemplateRef{"Stump"};
    int destroyed = 0;
    mineable.Destroyed.AddListener(Unowned([&] { ++destroyed; }));
    // Three hits of 30 take the health from 100 to 10, and each gives 60 wood, 180 in all. They go
    // straight to OnToolHit, so no axe, reach or cooldown is involved.
    for (int hit = 0; hit < 3; ++hit) {
        mineable.OnToolHit({ToolPurpose::CutWood}, 30, 1);
    }
    EXPECT_EQ(WoodGained(), 180);
    EXPECT_EQ(inventory->GetItemCount("Wood"), 80); // four holders of 20: the rest lies in the world
    mineable.OnToolHit({ToolPurpose::CutWood}, 30, 1);
    mineable.OnToolHit({ToolPurpose::CutWood}, 30, 1); // before the engine removes it
    EXPECT_EQ(WoodGained(), 220);
    // Two hits arrived in the same frame, the second on an object already used up. The event, the
    // statistic and the stump must each still count one.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(analytics.analyticData->treeChopped, 1);
    RunFrames(1);
    EXPECT_NE(engine().FindObjectOfType<Transform>(), nullptr);
    int stumps = 0;
    for (Transform* t : engine().FindObjectsOfType<Transform>()) {
        // An instance made from a template carries the template's name with "(Clone)" added, which
        // is how the stump is found.
        stumps += t->gameObject().name() == "Stump(Clone)" ? 1 : 0;
    }
    EXPECT_EQ(stumps, 1);
}

TEST_F(ToolTest, AKindWithoutResourceNamesGivesNothingAndAWrongToolOnlyDamages) {
    GameObject& rock = Target("Rock_Metal", Vector3(0, 0, 2));
    auto& ore = rock.AddComponent<MineableObject>();
    // The axe only cuts wood, so the ore keeps its full health, while the CharacterHealth on the
    // same object still takes the axe's 30 damage.
    ore.m_RequiredToolPurpose = ToolPurpose::BreakRocks;
    ore.m_MineableType = MineableType::Metal;
    auto& health = rock.AddComponent<CharacterHealth>();
    int received = 0;
    health.AddDamageReceivedListener(Unowned([&](int damage) { received += damage; }));
    auto item = EquipAxe();
    LookAt(rock);
    EXPECT_TRUE(Swing());
    EXPECT_EQ(ore.Health(), 100.0f);
    EXPECT_EQ(received, 30);
    EXPECT_EQ(health.lastSender(), &playerObject.transform());
    // The hit costs one point of durability even though the tool was wrong and gave no ore.
    EXPECT_EQ(Durability(item), 99.0f);
    EXPECT_EQ(inventory->GetItemCount("Metal Ore"), 0);

    GameObject& odd = Target("Odd", Vector3(5, 0, 0));
    auto& oddMineable = odd.AddComponent<MineableObject>();
    // A value outside the named kinds. The hit must still take 30 health, from 100 to 70, and log
    // no error.
    oddMineable.m_MineableType = static_cast<MineableType>(9);
    oddMineable.OnToolHit({ToolPurpose::CutWood}, 30, 1);
    EXPECT_TRUE(log().errors().empty());
    EXPECT_EQ(oddMineable.Health(), 70.0f);
}

TEST_F(ToolTest, WearBreaksAtZeroOrBelowAndASwingAfterASwitchWearsNothing) {
    auto& hotbar = Make("Hotbar", &gui).AddComponent<Hotbar>();
    hotbar.m_HotbarContainer = Ref<ItemContainer>(&hotbarView);
    GameObject& tree = Target("Tree", Vector3(0, 0, 2));
    tree.AddComponent<MineableObject>();
    RunFrames(2);
    auto item = Item("Axe");
    // Half a point left means one hit of wear passes below zero without landing on it, which
    // covers the "or below" half of the rule.
    item->GetPropertyValue("Durability")->SetValue(ItemProperty::Type::Float, ItemProperty::Float{0.5f, 100.0f});
    hotbarLoot.ItemHolders()[0]->SetItem(item);
    hotbar.TrySelectSlot(0);
    // Longer than the draw time, so the attack below is not refused for being early.
    RunSeconds(0.3f);
    ASSERT_EQ(player.EquippedItem.Get(), item);
    LookAt(tree);
    EXPECT_TRUE(player.AttackOnce.Try());
    // The player switches to the empty slot before the impact: the holstered axe hits nothing.
    hotbar.TrySelectSlot(1);
    axe.OnAnimationEvent("Hit");
    EXPECT_EQ(Durability(item), 0.5f);
    hotbar.TrySelectSlot(0);
    // Leaves room for the draw and for the time between attacks that the first swing started.
    // RaycastData still holds the tree from LookAt.
    RunSeconds(0.6f);
    EXPECT_TRUE(Swing());
    // 0.5 → -0.5 breaks: unequipped at once and gone from the hotbar.
    EXPECT_EQ(player.EquippedItem.Get(), nullptr);
    EXPECT_FALSE(hotbarLoot.ItemHolders()[0]->HasItem());
    // An item the hotbar does not hold is still unequipped when it breaks.
    auto loose = Item("Axe");
    player.ChangeEquippedItem.Try(loose, true);
    // The result is false because no hotbar holder has this item, yet the item is unequipped all
    // the same.
    EXPECT_FALSE(player.DestroyEquippedItem.Try());
    EXPECT_EQ(player.EquippedItem.Get(), nullptr);
}

TEST_F(ToolTest, PickupsByInteractionAndByWalkingOver) {
    GameObject& byHand = Target("Wood Pickup", Vector3(3, 0, 0));
    auto& handPickup = byHand.AddComponent<ItemPickup>();
    handPickup.ItemToAdd = Item("Wood", 5);
    GameObject& onFloor = Target("Stone Pickup", Vector3(6, 0, 0));
    auto& floorPickup = onFloor.AddComponent<ItemPickup>();
    floorPickup.m_PickupMethod = ItemPickup::PickupMethod::WalkOver;
    floorPickup.ItemToAdd = Item("Stone", 3);
    RunFrames(1);
    // Both pickups get the same call, and only the one left on its default method may react.
    floorPickup.OnInteract(); // walk-over pickups ignore interaction
    handPickup.OnInteract();
    RunFrames(1);
    EXPECT_EQ(inventory->GetItemCount("Wood"), 5);
    EXPECT_EQ(inventory->GetItemCount("Stone"), 0);
    // The controller gives the player a body that can touch the pickup. It is added after the
    // interaction checks, and the position is then set right onto the stone.
    playerObject.AddComponent<CharacterController>();
    playerObject.transform().SetPosition(onFloor.transform().position());
    // Contact is noticed as time runs, so the pickup needs some frames after the move.
    RunSeconds(0.1f);
    EXPECT_EQ(inventory->GetItemCount("Stone"), 3);
}

} // namespace
} // namespace kindling::test
