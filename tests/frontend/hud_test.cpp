/*
 * Runs three parts of the screen against the inventory fixture: the fading message list, the map
 * with its player pointer, and the panel for the equipped item. Each test builds the few interface
 * objects it needs by hand, fills in the component's references and then lets frames run. The map
 * and the equipped panel are driven through the player's ShowMap and ChangeEquippedItem, and the
 * tests read the results from the objects on screen.
 */
#include "../items/inventory_fixture.h"

#include "frontend/equipped_info.h"
#include "frontend/map_gui.h"
#include "platform/physics/terrain_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace kindling::test {
namespace {

TEST_F(InventoryTest, MessagesTakeTheirColourAndFadeInRealTime) {
    displayer->PushMessage("one", Color::clear(), 16.0f);
    displayer->PushMessage("two", Color(1, 0, 0, 0.5f), 48.0f);
    ASSERT_EQ(Messages(), (std::vector<std::string>{"one", "two"}));
    std::vector<GameObject*> lines;
    for (Transform* child : messages.transform().children()) {
        // The template line sits under the same parent as the messages and must not be taken for
        // one.
        if (&child->gameObject() != &lineTemplate) {
            lines.push_back(&child->gameObject());
        }
    }
    ASSERT_EQ(lines.size(), 2u);
    // A clear colour selects the default yellow at full strength. With another colour, as in the
    // second line, the alpha goes to the CanvasGroup and the text itself stays opaque, so fading
    // only has to change the group.
    EXPECT_EQ(lines[0]->GetComponent<Text>()->color(), Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f));
    EXPECT_EQ(lines[0]->GetComponent<CanvasGroup>()->alpha(), 1.0f);
    EXPECT_EQ(lines[0]->GetComponent<LayoutElement>()->preferredHeight(), 16.0f);
    EXPECT_EQ(lines[1]->GetComponent<Text>()->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(lines[1]->GetComponent<CanvasGroup>()->alpha(), 0.5f);
    EXPECT_EQ(lines[1]->GetComponent<LayoutElement>()->preferredHeight(), 48.0f);

    // Paused game: the lines still fade. At 1 they last 3 + 1 / 0.3 s; at 0.5 half as long after the delay.
    engine().time().SetTimeScale(0.0f);
    // Measured in unscaled time, because scaled time stands still at scale 0 and the loop below
    // would not end.
    const float start = engine().time().unscaledTime();
    // -1 means not seen yet, so only the first frame of each event is kept. A line that does not
    // vanish leaves -1 and fails the comparison.
    float halfGone = -1.0f;
    float fullGone = -1.0f;
    while (engine().time().unscaledTime() - start < 8.0f) {
        RunFrames(1);
        const size_t shown = Messages().size();
        const float t = engine().time().unscaledTime() - start;
        // The line that starts at 0.5 goes first, after about 4.67 s, and the other after about
        // 6.33 s, both within the 8 s limit.
        if (shown <= 1 && halfGone < 0.0f) {
            halfGone = t;
        }
        if (shown == 0 && fullGone < 0.0f) {
            fullGone = t;
        }
    }
    EXPECT_NEAR(halfGone, 3.0f + 0.5f / 0.3f, 0.05f);
    EXPECT_NEAR(fullGone, 3.0f + 1.0f / 0.3f, 0.05f);
}

TEST_F(InventoryTest, MapMarkerFollowsThePlayer) {
    GameObject& terrainObject = Make("Terrain");
    auto& terrain = terrainObject.AddComponent<TerrainCollider>();
    auto data = std::make_shared<TerrainData>();
    data->size = {2000, 100, 2000};
    terrain.SetTerrainData(data);
    GameObject& mapObject = Make("Map", &gui);
    auto& mapRect = mapObject.AddComponent<RectTransform>();
    mapRect.SetSizeDelta({500, 500});
    GameObject& pointerObject = Make("Pointer", &mapObject);
    auto& pointer = pointerObject.AddComponent<RectTransform>();
    GameObject& window = Make("Window", &gui);
    // Starts hidden, so that an active window after TryStart shows that the map opened it.
    window.SetActive(false);
    MapGUI& map = Make("Map GUI", &gui).AddComponent<MapGUI>();
    map.m_Window = Ref<GameObject>(&window);
    map.m_Map = Ref<RectTransform>(&mapRect);
    map.m_Terrain = Ref<TerrainCollider>(&terrain);
    map.m_PlayerPointer = Ref<RectTransform>(&pointer);
    RunFrames(1);

    // On a terrain 2000 wide and a map 500 wide the ratio is 500 / 2000 = 0.25. x = 1500 lies 0.75
    // across, so (0.75 - 0.5) * 500 = 125 from the centre; z = 500 gives (0.25 - 0.5) * 500 =
    // -125. A yaw of 90 turns the pointer to z = -90, read back as 270.
    playerObject.transform().SetPosition({1500, 3, 500});
    playerObject.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_FLOAT_EQ(map.XRatio(), 0.25f);
    ASSERT_TRUE(player.ShowMap.TryStart());
    EXPECT_TRUE(window.activeSelf());
    EXPECT_NEAR(pointer.transform().localPosition().x, 125.0f, 1e-3f);
    EXPECT_NEAR(pointer.transform().localPosition().y, -125.0f, 1e-3f);
    EXPECT_NEAR(pointer.transform().localEulerAngles().z, 270.0f, 1e-3f);
    // Closing has to end the ShowMap activity as well as hide the window, or the player would
    // still count as looking at the map.
    map.CloseMapGUI();
    EXPECT_FALSE(window.activeSelf());
    EXPECT_FALSE(player.ShowMap.Active);
}

TEST_F(InventoryTest, EquippedPanelShowsTheClipAndCarriedAmmunition) {
    GameObject& window = Make("Equipped", &gui);
    EquippedInfo& info = Make("Equipped Info", &gui).AddComponent<EquippedInfo>();
    info.m_EquippedInfoWindow = Ref<GameObject>(&window);
    info.m_EquippedItemName = Ref<Text>(&Make("Name", &window).AddComponent<Text>());
    info.m_AmmoInfo = Ref<Text>(&Make("Ammo", &window).AddComponent<Text>());
    // Accepts each change, so the Try calls below go through and the panel sees the new item.
    player.ChangeEquippedItem.SetTryer(Unowned([](const std::shared_ptr<SavableItem>&, const bool&) { return true; }));
    RunFrames(1);

    // A gun: the test catalogue's Axe given an ammunition type and a clip.
    auto gun = std::make_shared<ItemData>(*Data("Axe"));
    auto ammoType = std::make_shared<ItemProperty::Value>("Ammo Type", ItemProperty::Type::String);
    ammoType->SetValueForLoad(ItemProperty::Type::String, std::string("Stone"));
    auto clip = std::make_shared<ItemProperty::Value>("Current Clip", ItemProperty::Type::Int);
    clip->SetInt({7, 7});
    gun->m_PropertyValues = {ammoType, clip};
    Fill(inventoryLoot, {{"Stone", 30}});

    player.ChangeEquippedItem.Try(MakeItem(gun, 1), false);
    RunSeconds(0.2f);
    EXPECT_TRUE(window.activeSelf());
    // 7 is the current value of the clip and 30 the Stone put in the inventory, which is what
    // "Ammo Type" names.
    EXPECT_EQ(info.m_AmmoInfo->text(), "7/30");
    EXPECT_EQ(info.m_EquippedItemName->text(), "Axe");

    // The plain Axe has no clip or ammunition type, so the panel hides although an item is
    // equipped.
    player.ChangeEquippedItem.Try(Item("Axe"), false);
    RunSeconds(0.2f);
    EXPECT_FALSE(window.activeSelf());
}

} // namespace
} // namespace kindling::test
