/*
 * Passes an interaction on to the local player's ShowTechnology activity, ignoring a refusal;
 * without a player nothing happens.
 */
#include "research/research_table.h"

#include "events/game_controller.h"
#include "events/player_event_handler.h"

namespace kindling {

void ResearchTable::OnInteract() {
    if (PlayerEventHandler* player = GameController::LocalPlayer()) {
        player->ShowTechnology.TryStart();
    }
}

} // namespace kindling
