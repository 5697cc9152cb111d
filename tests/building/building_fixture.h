/*
 * Gives the building tests a small world: a catalogue of items, templates for pieces, a ground,
 * and a player whose child object carries the PlayerBuilder. The constructor loads the catalogue
 * and templates, places the objects and runs one frame, so a test starts with a working builder. A
 * test then equips an item, selects a piece if the item is a building plan, turns the builder with
 * LookAt and runs a frame, after which the preview shows where a placement would go. PlaceAt skips
 * that path and puts a piece down directly.
 */
#pragma once

#include "building/building_piece.h"
#include "building/building_templates.h"
#include "building/no_build_zone.h"
#include "building/player_builder.h"
#include "building/socket.h"
#include "events/game_controller.h"
#include "items/inventory_fixture.h"
#include "platform/data/template_library.h"
#include "platform/physics/box_collider.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kindling::test {

/// Building items and pieces:
///   items: Wood, Stone, Metal Fragments (resources), Building Plan ("Allows Building"), Hammer ("Allows Upgrade
///   Building"), Campfire ("Is Placeable", world object "Test Campfire", stack 5);
///   "Test Foundation" (4 Wood; sockets North (0, 0.5, 1.5), East (1.5, 0.5, 0), West (-1.5, 0.5, 0) offering
///   "Test Wall"; upgrades to "Test Stone Foundation"), "Test Wall" (2 Wood, needs sockets, space Wall), "Test Stone
///   Foundation" (Stone vitals, 6 Stone), "Test Campfire" (a free object); for smelting, Wood Log ("Fuel Time" 10),
///   Metal Ore ("Burn Time" 2, "Burn Result" Metal Fragments) and Quick Ore ("Burn Time" 0).
inline const char* kBuildingCatalogue = R"({
  "properties": [
    {"name": "Allows Building", "type": "None"}, {"name": "Is Placeable", "type": "None"},
    {"name": "Allows Upgrade Building", "type": "None"}, {"name": "Fuel Time", "type": "Float"},
    {"name": "Burn Time", "type": "Float"}, {"name": "Burn Result", "type": "String"}
  ],
  "categories": [
    {"name": "Resource", "items": [
      {"name": "Wood", "displayName": "Wood", "stackSize": 100},
      {"name": "Stone", "displayName": "Stone", "stackSize": 100},
      {"name": "Metal Fragments", "displayName": "Metal Fragments", "stackSize": 100},
      {"name": "Wood Log", "stackSize": 10, "properties": [{"name": "Fuel Time", "current": 10, "default": 10}]},
      {"name": "Metal Ore", "stackSize": 10, "properties": [{"name": "Burn Time", "current": 2, "default": 2},
                                                            {"name": "Burn Result", "value": "Metal Fragments"}]},
      {"name": "Quick Ore", "stackSize": 10, "properties": [{"name": "Burn Time", "current": 0, "default": 0},
                                                            {"name": "Burn Result", "value": "Metal Fragments"}]}]},
    {"name": "Tool", "items": [
      {"name": "Building Plan", "properties": [{"name": "Allows Building"}]},
      {"name": "Hammer", "properties": [{"name": "Allows Upgrade Building"}]},
      {"name": "Campfire", "stackSize": 5, "worldObject": "Test Campfire", "properties": [{"name": "Is Placeable"}]}]}
  ]
})";

// The numbers fit together. A foundation is 3 wide and 0.5 high, so its sockets lie on the top
// edges, at height 0.5 and 1.5 from the centre. Its m_Bounds are a little smaller than the
// collider, which leaves room for neighbours that touch. The stability boxes reach from 0.15 below
// a piece's origin to 0.05 above it, so they meet whatever the piece stands on. The wall's bounds
// start at 0.2, clear of the foundation under it.
inline const char* kBuildingTemplates = R"({"templates": [
  {"name": "Test Foundation", "components": [
     {"type": "ObstacleEventHandler"}, {"type": "ObstacleVitals"}, {"type": "BuildingDeathHandler"},
     {"type": "BoxCollider", "fields": {"m_Center": [0, 0.25, 0], "m_Size": [3, 0.5, 3]}},
     {"type": "BuildingPiece", "fields": {"m_PieceName": "Test Foundation", "m_UpgradePiece": "Test Stone Foundation",
        "m_RequiredItems": [{"m_Name": "Wood", "m_Amount": 4}], "m_NeededSpace": "Foundation",
        "m_SpacesToOccupy": ["Foundation"], "m_MaxAngle": "Platform",
        "m_Bounds": {"center": [0, 0.25, 0], "size": [2.9, 0.4, 2.9]},
        "m_StabilityBoxes": [{"center": [0, -0.05, 0], "size": [2.8, 0.2, 2.8]}]}}],
   "children": [
     {"name": "North", "position": [0, 0.5, 1.5], "components": [{"type": "Socket", "fields": {"m_Radius": 0.4,
        "m_PieceOffsets": [{"m_Piece": "Test Wall", "m_PositionOffset": [0, 0, 0]}]}}]},
     {"name": "East", "position": [1.5, 0.5, 0], "rotation": [0, 90, 0], "components": [{"type": "Socket",
        "fields": {"m_Radius": 0.4, "m_PieceOffsets": [{"m_Piece": "Test Wall", "m_PositionOffset": [0, 0, 0]}]}}]},
     {"name": "West", "position": [-1.5, 0.5, 0], "rotation": [0, -90, 0], "components": [{"type": "Socket",
        "fields": {"m_Radius": 0.4, "m_PieceOffsets": [{"m_Piece": "Test Wall", "m_PositionOffset": [0, 0, 0]}]}}]}
   ]},
  {"name": "Test Stone Foundation", "components": [
     {"type": "ObstacleEventHandler"}, {"type": "ObstacleVitals", "fields": {"m_StructureType": "Stone"}},
     {"type": "BuildingDeathHandler"},
     {"type": "BoxCollider", "fields": {"m_Center": [0, 0.25, 0], "m_Size": [3, 0.5, 3]}},
     {"type": "BuildingPiece", "fields": {"m_PieceName": "Test Stone Foundation",
        "m_RequiredItems": [{"m_Name": "Stone", "m_Amount": 6}], "m_NeededSpace": "Foundation",
        "m_Bounds": {"center": [0, 0.25, 0], "size": [2.9, 0.4, 2.9]},
        "m_StabilityBoxes": [{"center": [0, -0.05, 0], "size": [2.8, 0.2, 2.8]}]}}],
   "children": [
     {"name": "North", "position": [0, 0.5, 1.5], "components": [{"type": "Socket", "fields": {"m_Radius": 0.4,
        "m_PieceOffsets": [{"m_Piece": "Test Wall", "m_PositionOffset": [0, 0, 0]}]}}]}
   ]},
  {"name": "Test Wall", "components": [
     {"type": "ObstacleEventHandler"}, {"type": "ObstacleVitals"}, {"type": "BuildingDeathHandler"},
     {"type": "BoxCollider", "fields": {"m_Center": [0, 1.25, 0], "m_Size": [3, 2.5, 0.2]}},
     {"type": "BuildingPiece", "fields": {"m_PieceName": "Test Wall", "m_RequiredItems": [{"m_Name": "Wood", "m_Amount": 2}],
        "m_RequiresSockets": true, "m_NeededSpace": "Wall", "m_SpacesToOccupy": ["Wall"], "m_MaxAngle": "Structure",
        "m_Bounds": {"center": [0, 1.35, 0], "size": [2.8, 2.3, 0.15]},
        "m_StabilityBoxes": [{"center": [0, -0.05, 0], "size": [2.8, 0.2, 0.15]}]}}]},
  {"name": "Test Campfire", "components": [
     {"type": "ObstacleEventHandler"}, {"type": "ObstacleVitals"},
     {"type": "BoxCollider", "fields": {"m_Center": [0, 0.2, 0], "m_Size": [1, 0.4, 1]}},
     {"type": "BuildingPiece", "fields": {"m_PieceName": "Test Campfire", "m_MaxAngle": "FreeObject",
        "m_CheckStability": false}}]}
]})";

/// A player with a builder 1.5 m up looking along +z from (0, 1.5, -4), standing on a wide ground box, with an
/// inventory and the building catalogue.
class BuildingTest : public InventoryTest {
protected:
    // A child of the player, so it moves along with the player but can be turned by itself.
    // Members are initialised in the order they are declared and after the base class, so
    // playerObject already exists here.
    GameObject& builderObject = Make("Builder", &playerObject);
    // Null until the constructor body adds the component, which happens after the database and
    // templates are in place.
    PlayerBuilder* builder = nullptr;
    GameObject& ground = Make("Ground");

    BuildingTest() {
        DataErrors errors;
        database = ItemDatabase::Read(nlohmann::json::parse(kBuildingCatalogue), DataPlace("test"), errors);
        // The same database goes to two places, the engine's item tables and the global
        // GameController. Both are set before the templates are added and the builder exists.
        engine().Extension<ItemTables>().SetDatabase(database);
        GameController::SetItemDatabase(database);
        engine().System<TemplateLibrary>().AddDocument(nlohmann::json::parse(kBuildingTemplates), "building templates",
                                                       errors);
        // One error list serves both documents. The test for empty guards front(), which must not
        // be called on an empty list. ASSERT cannot be used in a constructor, so a bad catalogue
        // is reported here and the test body still runs.
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.lines().front());
        // The box is 1 high with its centre at -0.5, so its top is exactly y = 0, the height at
        // which the tests place pieces.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
        playerObject.transform().SetPosition({0, 0, -4});
        builderObject.transform().SetLocalPosition({0, 1.5f, 0});
        builder = &builderObject.AddComponent<PlayerBuilder>();
        player.CanShowObjectPreview.Set(true);
        // The fixture answers the attempt itself by emptying the equipped item and reporting
        // success. A test that uses up the last unit of a stack depends on this to see the item
        // gone.
        player.DestroyEquippedItem.SetTryer(Unowned([this] {
            player.EquippedItem.Set(nullptr);
            return true;
        }));
        RunFrames(1);
    }

    // Replaces the equipped item by a new stack. The name has to be one from the catalogue above.
    void Equip(const std::string& name, int amount = 1) { player.EquippedItem.Set(Item(name, amount)); }
    // Hands over the template's own piece, not a copy in the world. The tests equip the building
    // plan first and then select; the preview exists right after that, before another frame runs.
    void Select(const std::string& piece) { player.SelectedBuildable.Set(BuildingTemplates::Reference(piece)); }
    /// Turns the builder to look at a point.
    void LookAt(Vector3 point) { builderObject.transform().LookAt(point); }
    BuildingHelpers& helpers() { return builder->GetBuildingHelpers(); }
    // Null while nothing is being previewed, for example after the last campfire of a stack was
    // placed.
    BuildingPiece* Preview() { return helpers().CurrentPreviewPiece(); }
    // Searches the whole engine, so the state check is needed to leave out the preview, which is a
    // BuildingPiece too, and alive() leaves out pieces already destroyed. The list is built anew
    // on each call; pointers from an older one may be dead after frames have run.
    std::vector<BuildingPiece*> Placed() {
        std::vector<BuildingPiece*> out;
        for (BuildingPiece* piece : engine().FindObjectsOfType<BuildingPiece>()) {
            if (piece->State() == PieceState::Placed && piece->gameObject().alive()) {
                out.push_back(piece);
            }
        }
        return out;
    }
    /// A placed piece from its template, at a pose.
    BuildingPiece& PlaceAt(const std::string& name, Vector3 position, Quaternion rotation = Quaternion::identity()) {
        // Does not go through the player's PlaceObject, so no material is charged and nothing
        // snaps to a socket. The name has to be a known template with a BuildingPiece on its root,
        // as both pointers are used without a check.
        GameObject* copy = Templates::Instantiate(name, position, rotation);
        BuildingPiece* piece = copy->GetComponent<BuildingPiece>();
        piece->SetState(PieceState::Placed);
        return *piece;
    }
    // Sockets are told apart by the names of their game objects, such as North. An unknown name
    // throws, which fails the test with the name in the message.
    Socket& SocketOf(BuildingPiece& piece, const std::string& name) {
        for (const Ref<Socket>& socket : piece.Sockets()) {
            if (socket->gameObject().name() == name) {
                return *socket;
            }
        }
        throw std::runtime_error("no socket " + name);
    }
};

} // namespace kindling::test
