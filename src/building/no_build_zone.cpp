/*
 * Collects the scene's no-build zones at Start and tests points against them by distance, stopping
 * at the first hit.
 */
#include "building/no_build_zone.h"

#include "platform/engine/engine.h"

namespace kindling {

void NoBuildZoneManager::Start() {
    allNBZ.clear();
    for (NoBuildZone* zone : Engine::Current().FindObjectsOfType<NoBuildZone>()) {
        allNBZ.emplace_back(zone);
    }
}

bool NoBuildZoneManager::IsInsideAnNBZ(Vector3 position) const {
    for (const Ref<NoBuildZone>& zone : allNBZ) {
        const NoBuildZone* live = zone.get();
        // A zone whose handle has gone null is skipped; at radius 10, a distance of 10 counts as
        // inside.
        if (live && Vector3::Distance(position, live->transform().position()) <= live->Radius) {
            return true;
        }
    }
    return false;
}

bool NoBuildZoneManager::IsInside(Vector3 position) {
    const NoBuildZoneManager* manager = Instance();
    return manager && manager->IsInsideAnNBZ(position);
}

} // namespace kindling
