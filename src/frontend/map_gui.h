#pragma once

#include "events/gui_behaviour.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"
#include "platform/physics/terrain_collider.h"
#include "platform/ui/rect_transform.h"

namespace kindling {

class RectTransform;
class TerrainCollider;

/// The full-screen map: open exactly while the player's ShowMap activity is, with the game frozen meanwhile.
class MapGUI : public GUIBehaviour<MapGUI> {
public:
    Ref<GameObject> m_Window;
    /// The map image's rectangle.
    Ref<RectTransform> m_Map;
    Ref<TerrainCollider> m_Terrain;
    Ref<RectTransform> m_PlayerPointer;
    Vector3 referenceMapPoint = Vector3::zero();

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Window", &MapGUI::m_Window)
            .Field("m_Map", &MapGUI::m_Map)
            .Field("m_Terrain", &MapGUI::m_Terrain)
            .Field("m_PlayerPointer", &MapGUI::m_PlayerPointer)
            .Field("referenceMapPoint", &MapGUI::referenceMapPoint);
    }

    /// Map width per terrain width (x) and map height per terrain length (z); 0 without a terrain of some size.
    float XRatio() const;
    float YRatio() const;

    void Start() override;
    void CloseMapGUI();
    void UpdateMap();

private:
    bool TryStart_ShowMap();
    bool TryStop_ShowMap();
    Vector3 TerrainSize() const;
};

} // namespace kindling
