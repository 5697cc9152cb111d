/*
 * Sends the local player through linked entries: the used entry finds its partner, and the partner
 * applies its own drop-off pose.
 */
#include "building/building_entry.h"

#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "platform/engine/log.h"

namespace kindling {

void BuildingEntry::OnInteract() {
    if (BuildingEntry* pair = m_EntryPair.get()) {
        pair->TransferPlayer();
    } else {
        Log::Error("BuildingEntry on \"" + gameObject().name() + "\": no m_EntryPair, nowhere to go.");
    }
}

void BuildingEntry::TransferPlayer() {
    PlayerEventHandler* player = GameController::LocalPlayer();
    const Transform* dropOff = m_DropOffPoint.get();
    // A missing player or drop-off point ends the use silently, unlike a missing pair.
    if (!player || !dropOff) {
        return;
    }
    player->transform().SetPositionAndRotation(dropOff->position(), dropOff->rotation());
}

} // namespace kindling
