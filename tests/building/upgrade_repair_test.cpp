/*
 * Checks the upgrade and repair panels a player gets when looking at a placed piece with the
 * hammer in hand. The look is published as raycast data, a frame lets the panels react, and the
 * piece's health decides which one is active: upgrade at full health, repair below it. A Try on
 * the player's upgrade or repair action then checks the conditions, takes the materials and
 * changes the piece. Refusals leave the inventory and the piece as they were.
 */
#include "building/building_upgrade_helpers.h"
#include "building/upgrade_building.h"
#include "building_fixture.h"
#include "player/raycast_data.h"
#include "research/research_controller.h"

namespace kindling::test {
namespace {

// Holds one foundation at the origin, both panels, a research controller with nothing completed by
// the fixture, and the hammer equipped.
class UpgradeRepair : public BuildingTest {
protected:
    BuildingPiece* foundation = nullptr;
    UpgradeBuilding* upgrade = nullptr;
    RepairBuilding* repair = nullptr;
    ResearchController* research = nullptr;

    UpgradeRepair() {
        foundation = &PlaceAt("Test Foundation", Vector3::zero());
        GameObject& panels = Make("Panels", &gui);
        upgrade = &Make("Upgrade", &panels).AddComponent<UpgradeBuilding>();
        repair = &Make("Repair", &panels).AddComponent<RepairBuilding>();
        upgrade->m_Window = &Make("Upgrade Window", &panels);
        repair->m_Window = &Make("Repair Window", &panels);
        // Two ingredient slots, one more than the stone upgrade needs, so a test can see the spare
        // one hidden. Image and text share an object, so hiding the slot hides both.
        for (int i = 0; i < 2; ++i) {
            GameObject& slot = Make("Slot", upgrade->m_Window.get());
            upgrade->m_IngredientImages.emplace_back(&slot.AddComponent<Image>());
            upgrade->m_IngredientCount.emplace_back(&slot.AddComponent<Text>());
        }
        GameObject& slot = Make("Slot", repair->m_Window.get());
        repair->m_IngredientImages.emplace_back(&slot.AddComponent<Image>());
        repair->m_IngredientCount.emplace_back(&slot.AddComponent<Text>());
        research = &Make("Research").AddComponent<ResearchController>();
        Equip("Hammer");
        RunFrames(1);
    }
    // Stands in for the player's gaze. The frame afterwards matters: the panels' state is read
    // right after this call.
    void Look(GameObject* object) {
        auto data = std::make_shared<RaycastData>();
        data->SetHitObject(object);
        player.RaycastData.Set(data);
        RunFrames(1);
    }
    // The piece must have a building entity, as the pointer is followed without a check.
    EntityEventHandler& Hub(BuildingPiece& piece) { return *piece.BuildingEntity(); }
};

TEST_F(UpgradeRepair, RepairCostIsTheMissingShareRoundedUp) {
    struct Case {
        float health;
        int wood;
    };
    // The rows fit a full price of 4 wood. At 50 health, 4 × 0.5 = 2; at 99.5, 0.02 is rounded up
    // to 1; at 1, 3.96 becomes 4. At full health the entry is still listed, with an amount of 0.
    for (const Case c : {Case{50, 2}, Case{99.5f, 1}, Case{100, 0}, Case{1, 4}}) {
        SCOPED_TRACE(c.health);
        Hub(*foundation).Health.Set(c.health);
        const std::vector<RequiredItem> cost = foundation->GetRequiredItemForRepair();
        ASSERT_EQ(cost.size(), 1u);
        EXPECT_EQ(cost[0].Name(), "Wood");
        EXPECT_EQ(cost[0].Amount(), c.wood);
    }
}

TEST_F(UpgradeRepair, UpgradeNeedsFullHealthMaterialsAndResearchThenKeepsTheNeighbours) {
    BuildingPiece& wall = PlaceAt("Test Wall", {0, 0.5f, 1.5f});
    // The socket is filled by hand, so the upgrade has a neighbour to carry over to the new piece.
    SocketOf(*foundation, "North").OccupySpaces({BuildingSpace::Wall}, wall);
    Hub(*foundation).Health.Set(99);
    Look(&foundation->gameObject());
    EXPECT_FALSE(player.UpgradeBuildable.Active) << "damaged: the repair panel instead";
    EXPECT_TRUE(player.RepairBuildable.Active);

    Hub(*foundation).Health.Set(100);
    Look(&foundation->gameObject());
    EXPECT_TRUE(player.UpgradeBuildable.Active);
    EXPECT_FALSE(player.RepairBuildable.Active);
    EXPECT_TRUE(upgrade->m_Window->activeSelf());
    EXPECT_EQ(upgrade->m_IngredientCount[0]->text(), "6");
    // Stone is the sole ingredient, so the second slot is hidden.
    EXPECT_FALSE(upgrade->m_IngredientImages[1]->gameObject().activeSelf());

    // Materials are checked before research: with no stone, the message names the stone although
    // the technology is missing too.
    EXPECT_FALSE(player.UpgradeObject.Try());
    EXPECT_EQ(Messages().back(), "You don't have all the required materials: \n<color=yellow>" +
                                     RequiredItem("Stone", 6).DisplayName() + "</color> x 6, ");
    // With enough stone the next refusal is about the technology, and the 10 stone stay untouched.
    Fill(inventoryLoot, {{"Stone", 10}});
    EXPECT_FALSE(player.UpgradeObject.Try());
    EXPECT_EQ(Messages().back(), "Technology required : Structural 2");
    EXPECT_EQ(inventory->GetItemCount("Stone"), 10);

    research->MarkResearchComplete("Structural 2");
    // The upgrade destroys the old piece within the call, so the foundation pointer must not be
    // used after it. The Ref is what can still be asked.
    Ref<GameObject> old = &foundation->gameObject();
    EXPECT_TRUE(player.UpgradeObject.Try());
    EXPECT_FALSE(old);
    EXPECT_EQ(inventory->GetItemCount("Stone"), 4);
    // The panel now holds the replacement. 6 of the 10 stone are gone, and the new piece's north
    // socket must name the very same wall object.
    BuildingPiece* stone = upgrade->SelectedPiece();
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->Name(), "Test Stone Foundation");
    EXPECT_EQ(stone->State(), PieceState::Placed);
    Socket& north = SocketOf(*stone, "North");
    ASSERT_EQ(north.Occupiers().size(), 1u);
    EXPECT_EQ(north.Occupiers()[0].Occupier.get(), &wall) << "the wall stays attached";
}

TEST_F(UpgradeRepair, RepairPaysTheShareAndSetsHealthWholeButNeverInTheDeathWindow) {
    Hub(*foundation).Health.Set(50);
    Look(&foundation->gameObject());
    ASSERT_TRUE(player.RepairBuildable.Active);
    EXPECT_EQ(repair->m_IngredientCount[0]->text(), "2");
    // Nothing is held yet, so the repair is refused and health stays at 50.
    EXPECT_FALSE(player.RepairObject.Try());
    EXPECT_EQ(Hub(*foundation).Health.Get(), 50.0f);

    Fill(inventoryLoot, {{"Wood", 5}});
    // Half the health is missing, so 2 of the 5 wood are taken and health goes straight to 100.
    EXPECT_TRUE(player.RepairObject.Try());
    EXPECT_EQ(Hub(*foundation).Health.Get(), 100.0f);
    EXPECT_EQ(inventory->GetItemCount("Wood"), 3);
    RunFrames(1);
    EXPECT_FALSE(player.RepairBuildable.Active);

    // Kills the piece, whose object outlasts its death for a while. It can still be looked at, but
    // neither panel may offer it and neither action may bring it back.
    Hub(*foundation).ChangeHealth.Try(std::make_shared<HealthEventData>(-1000.0f));
    Look(&foundation->gameObject());
    EXPECT_FALSE(player.RepairBuildable.Active);
    EXPECT_FALSE(player.UpgradeBuildable.Active);
    EXPECT_FALSE(player.RepairObject.Try());
    EXPECT_FALSE(player.UpgradeObject.Try());
}

TEST_F(UpgradeRepair, WithoutTheToolOrWithTheInventoryOpenNoPanelShows) {
    // The piece stays damaged throughout, so the repair panel would show if the inventory were
    // closed and the hammer held. Each condition is broken in turn.
    Hub(*foundation).Health.Set(50);
    Look(&foundation->gameObject());
    ASSERT_TRUE(player.RepairBuildable.Active);
    inventory->SetState.Try(ET::InventoryState::Normal);
    RunFrames(1);
    EXPECT_FALSE(player.RepairBuildable.Active);
    // The inventory is closed again first, so that the wrong item in hand is what keeps the panel
    // away.
    inventory->SetState.Try(ET::InventoryState::Closed);
    Equip("Wood");
    Look(&foundation->gameObject());
    EXPECT_FALSE(player.RepairBuildable.Active);
}

} // namespace
} // namespace kindling::test
