#pragma once

#include "events/event_types.h"
#include "events/mono_singleton.h"
#include "events/player_event_handler.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

#include <vector>

namespace kindling {

/// The root of the interface: the player its panels talk to and the in-game HUD they hide while a screen is open.
///
/// The item container views, the sounds of opening and closing the inventory, the selection blockers and the
/// authoring-time re-application of slot templates join this class with the item views, audio and interface model.
class GUIController : public MonoSingleton<GUIController> {
public:
    GUIController() = default;

    /// The local player at the controller's creation.
    Ref<PlayerEventHandler> Player;
    /// Every item container view under the controller, inactive ones included, in hierarchy order.
    std::vector<Ref<ItemContainer>> Containers;
    /// The in-game HUD object.
    Ref<GameObject> m_HUD;

    /// Registers the singleton and takes the local player.
    void Awake() override;

    void EnableHUD();
    void DisableHUD();

    /// The designer fields; the player and the container views are found at creation.
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_HUD", &GUIController::m_HUD);
    }
};

} // namespace kindling
