// The shipped building content in the City: every piece template stands for a live piece with its hub, vitals and
// upgrade chain; the building tool places a wooden foundation and snaps a wall to it; a campfire is placed from its
// item and smelts.

#include "app/runner.h"
#include "building/building_piece.h"
#include "building/building_templates.h"
#include "building/obstacle_vitals.h"
#include "building/player_builder.h"
#include "building/socket.h"
#include "crafting/smelting_station.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "platform/render/camera.h"
#include "scenarios/city_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {
namespace {

// Opens the City and keeps the three objects that building runs through: the inventory, the
// player's events and values, and the builder that holds the preview. The pointers do not own
// them.
class CityBuilding : public CityTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenCity(40));
        inventory = InventoryController::Instance();
        player = GameController::LocalPlayer();
        builder = PlayerBuilder::Instance();
        ASSERT_TRUE(inventory && player && builder);
    }
    // Makes a stack straight from the database entry. It is not taken from the inventory, so
    // equipping or slotting it leaves the inventory counts alone.
    std::shared_ptr<SavableItem> Item(const std::string& name, int amount = 1) {
        std::shared_ptr<ItemData> data;
        EXPECT_TRUE(GameController::ItemDatabase()->FindItemByName(name, data)) << name;
        return std::make_shared<SavableItem>(data, amount);
    }
    // The ASSERT ends only this helper; the calling test records the failure and goes on.
    void Give(const std::string& item, int amount) {
        int added = 0;
        ASSERT_TRUE(inventory->AddItemToCollection(item, amount, "Inventory", added));
    }
    /// Turns the main camera's view onto a point for the frames that follow.
    void Aim(Vector3 point) {
        Camera* camera = Camera::main();
        ASSERT_TRUE(camera);
        camera->transform().LookAt(point);
    }

    InventoryController* inventory = nullptr;
    PlayerEventHandler* player = nullptr;
    PlayerBuilder* builder = nullptr;
};

TEST_F(CityBuilding, EveryTierOfEveryPieceLoadsWithItsUpgradeChain) {
    for (const char* tier : {"Wooden", "Stone", "Metal"}) {
        for (const char* kind : {"Foundation", "Pillar", "Wall", "Floor", "Roof", "Stairs", "Door", "Window"}) {
            const std::string name = std::string(tier) + " " + kind;
            // Adds the piece's name to each failure below, which would otherwise not tell which of
            // the 24 templates broke.
            SCOPED_TRACE(name);
            BuildingPiece* piece = BuildingTemplates::Reference(name);
            ASSERT_TRUE(piece);
            EXPECT_EQ(piece->Name(), name);
            EXPECT_FALSE(piece->RequiredItems().empty());
            ASSERT_TRUE(piece->gameObject().GetComponent<ObstacleVitals>());
            // Metal is the last tier, so no upgrade is asked of it. For the others the upgrade is
            // a template name that must itself resolve.
            if (std::string(tier) != "Metal") {
                ASSERT_TRUE(BuildingTemplates::Reference(piece->UpgradePiece()));
            }
        }
    }
    for (const char* placeable : {"Campfire", "Furnace", "Wooden Box", "Turret"}) {
        EXPECT_TRUE(BuildingTemplates::Reference(placeable)) << placeable;
    }
}

TEST_F(CityBuilding, AFoundationIsPlacedAndAWallSnapsToIt) {
    Give("Wood", 100);
    // The plan is equipped and a piece selected before the preview is allowed; the frame after
    // aiming then lets the builder work out the placement that PlaceObject uses.
    player->EquippedItem.Set(Item("Building Plan"));
    player->SelectedBuildable.Set(BuildingTemplates::Reference("Wooden Foundation"));
    player->CanShowObjectPreview.Set(true);
    const Vector3 spot = player->transform().position() + Vector3(6, 0, -4);
    Aim(spot);
    RunFrames(1);
    ASSERT_TRUE(builder->GetBuildingHelpers().PlacementAllowed());
    ASSERT_TRUE(player->PlaceObject.Try());
    BuildingPiece* foundation = nullptr;
    for (BuildingPiece* piece : engine().FindObjectsOfType<BuildingPiece>()) {
        // The template carries the same name, so the state is what singles out the piece just
        // built.
        if (piece->State() == PieceState::Placed && piece->Name() == "Wooden Foundation") {
            foundation = piece;
        }
    }
    ASSERT_TRUE(foundation);
    // Leaves time for a piece without support to come down, so the alive check means something
    // before its sockets are used.
    RunFrames(2);
    ASSERT_TRUE(foundation->gameObject().alive()) << "it stands on the ground";

    player->SelectedBuildable.Set(BuildingTemplates::Reference("Wooden Wall"));
    // The view goes onto the very socket that is checked at the end, and the plan stays equipped
    // from the first placement.
    Aim(foundation->Sockets().front()->transform().position());
    RunFrames(1);
    ASSERT_TRUE(builder->GetBuildingHelpers().HasSocket());
    ASSERT_TRUE(player->PlaceObject.Try());
    RunFrames(2);
    // Snapping alone is not enough: the placed wall must also be entered as an occupier of the
    // socket.
    EXPECT_FALSE(foundation->Sockets().front()->Occupiers().empty());
}

TEST_F(CityBuilding, ACampfireIsPlacedFromItsItemAndSmelts) {
    // No plan and no selected buildable this time: the equipped item itself decides what is
    // placed.
    player->EquippedItem.Set(Item("Campfire"));
    player->CanShowObjectPreview.Set(true);
    Aim(player->transform().position() + Vector3(6, 0, 1));
    RunFrames(1);
    ASSERT_TRUE(player->PlaceObject.Try());
    SmeltingStation* campfire = nullptr;
    for (SmeltingStation* station : engine().FindObjectsOfType<SmeltingStation>()) {
        // Skips stations that are not in the placed state, so the slots filled below belong to the
        // new campfire.
        if (station->GetComponent<BuildingPiece>()->State() == PieceState::Placed) {
            campfire = station;
        }
    }
    ASSERT_TRUE(campfire);
    RunFrames(1);
    // Fuel goes in before the ore. No frame runs between filling the slots and the check, so the
    // fire has to start from the slot change itself.
    campfire->FuelSlot->ItemHolders()[0]->SetItem(Item("Wood", 5));
    campfire->InputSlot->ItemHolders()[0]->SetItem(Item("Metal Ore", 1));
    EXPECT_TRUE(campfire->IsBurning.Get());
}

} // namespace
} // namespace kindling::test
