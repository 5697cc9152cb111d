/*
 * Opens and closes the map window through the player's ShowMap activity and places a pointer on
 * the map from the player's world position. Both tryers accept every request, and CloseMapGUI
 * stops the activity instead of hiding the window itself, so that freeze mode is released on the
 * same path.
 */
#include "frontend/map_gui.h"

#include "platform/physics/terrain_collider.h"
#include "platform/ui/rect_transform.h"

namespace kindling {

Vector3 MapGUI::TerrainSize() const {
    const TerrainCollider* terrain = m_Terrain.get();
    // A zero size stands for a missing terrain, which lets the ratios test for it before dividing.
    return terrain && terrain->terrainData() ? terrain->terrainData()->size : Vector3::zero();
}

float MapGUI::XRatio() const {
    const RectTransform* map = m_Map.get();
    const float width = TerrainSize().x;
    return map && width > 0.0f ? map->rect().width / width : 0.0f;
}

float MapGUI::YRatio() const {
    const RectTransform* map = m_Map.get();
    const float length = TerrainSize().z;
    return map && length > 0.0f ? map->rect().height / length : 0.0f;
}

void MapGUI::Start() {
    if (PlayerEventHandler* player = Player()) {
        player->ShowMap.AddStartTryer(Bind<&MapGUI::TryStart_ShowMap>(this));
        player->ShowMap.AddStopTryer(Bind<&MapGUI::TryStop_ShowMap>(this));
    }
}

bool MapGUI::TryStart_ShowMap() {
    if (GameObject* window = m_Window.get()) {
        window->SetActive(true);
    }
    FreezeMode();
    UpdateMap();
    return true;
}

bool MapGUI::TryStop_ShowMap() {
    if (GameObject* window = m_Window.get()) {
        window->SetActive(false);
    }
    UnFreezeMode();
    return true;
}

void MapGUI::CloseMapGUI() {
    if (PlayerEventHandler* player = Player()) {
        player->ShowMap.TryStop();
    }
}

void MapGUI::UpdateMap() {
    PlayerEventHandler* player = Player();
    RectTransform* pointer = m_PlayerPointer.get();
    if (!player || !pointer) {
        return;
    }
    const Vector3 size = TerrainSize();
    const Vector3 position = player->transform().position();
    // Subtracting half the terrain size turns a position measured from the terrain's corner into
    // one measured from the map's centre. With a terrain 1000 wide and a map 500 wide the ratio is
    // 0.5, so x = 750 gives 0.5 * (750 - 500) = 125. World z becomes map y.
    pointer->transform().SetLocalPosition(
        Vector3(XRatio() * (position.x - size.x / 2.0f), YRatio() * (position.z - size.z / 2.0f), 0.0f));
    const float yaw = player->transform().localEulerAngles().y;
    // The heading about the vertical axis becomes a turn about the map's z axis with its sign
    // reversed: a yaw of 90 gives -90.
    pointer->transform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, -yaw));
}

} // namespace kindling
