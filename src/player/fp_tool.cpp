/*
 * Follows the melee hit with a tool hit when the target is mineable.
 */
#include "player/fp_tool.h"

#include "player/raycast_data.h"

namespace kindling {

void FPTool::On_Hit() {
    // Tested before the melee hit, so the swing that wears the item out still goes on to its tool
    // hit.
    if (!IsEnabled()) {
        return;
    }
    FPMelee::On_Hit();
    PlayerEventHandler* player = Player();
    const std::shared_ptr<RaycastData> data = player ? player->RaycastData.Get() : nullptr;
    GameObject* target = data ? data->HitObject() : nullptr;
    if (auto* mineable = target ? target->GetComponent<MineableObject>() : nullptr) {
        mineable->OnToolHit(m_ToolPurposes, m_DamagePerHit, m_Efficiency);
        ++m_Tool.count;
    }
}

} // namespace kindling
