/*
 * Turns the view ray into a record for each frame and into calls on interactables. Update keeps
 * the record the last frame left in player->RaycastData, casts, publishes the new record and only
 * then calls the interactable, so the channel is already current during that call. On a miss the
 * order is the other way round: OnRaycastEnd runs while the old record is still published.
 * Try_InteractOnce casts nothing itself and acts on whatever record the channel holds.
 */
#include "player/raycast_manager.h"

#include "platform/engine/log.h"
#include "platform/physics/physics_world.h"
#include "player/interactable_object.h"
#include "player/raycast_data.h"

namespace kindling {

namespace {

/// The record's interactable while it is alive.
InteractableObject* LiveInteractable(const std::shared_ptr<RaycastData>& data) {
    // None for a null record, for one not flagged as interactable, and for a flagged one whose
    // component is gone.
    return data && data->ObjectIsInteractable() ? data->InteractableObject() : nullptr;
}

/// Whether the record's hit object was destroyed since the record was made.
bool Outlived(const RaycastData& data) {
    // Also true when the hit object still exists but its interactable component is gone.
    return !data.HitObject() || (data.ObjectIsInteractable() && !data.InteractableObject());
}

} // namespace

void RaycastManager::Start() {
    if (!m_WorldCamera) {
        Log::Error("RaycastManager on \"" + name() + "\": no world camera is set, so nothing is looked at.");
    }
    if (PlayerEventHandler* player = Player()) {
        player->InteractOnce.SetTryer(Bind<&RaycastManager::Try_InteractOnce>(this));
        player->Sleep.AddStartListener(Bind<&RaycastManager::OnStart_Sleep>(this));
    }
}

void RaycastManager::OnStart_Sleep() {
    if (PlayerEventHandler* player = Player()) {
        player->RaycastData.Set(nullptr);
    }
}

void RaycastManager::Update() {
    PlayerEventHandler* player = Player();
    const Camera* camera = m_WorldCamera.get();
    if (!player || !camera) {
        return;
    }
    // Handles of the record read as none once their objects are destroyed, so nothing gone is ever called.
    const std::shared_ptr<RaycastData> previous = player->RaycastData.Get();
    const Ray ray = camera->ViewportPointToRay(Vector3(0.5f, 0.5f, 0.0f));
    RaycastHit hit;
    if (PhysicsWorld::Current().Raycast(ray.origin, ray.direction, hit, m_RayLength, m_LayerMask,
                                        QueryTriggerInteraction::Collide)) {
        auto data = std::make_shared<RaycastData>(hit);
        // The local previous shares ownership of the old record, which therefore stays readable
        // after this call replaces it in the channel.
        player->RaycastData.Set(data);
        InteractableObject* now = LiveInteractable(data);
        if (previous && now && now != previous->InteractableObject()) {
            now->OnRaycastStart(*player);
        } else if (now) {
            now->OnRaycastUpdate(*player);
        }
    } else if (previous) {
        if (InteractableObject* before = LiveInteractable(previous)) {
            before->OnRaycastEnd(*player);
        }
        // Done only when a record was published, so further frames without a hit do not set the
        // channel again.
        player->RaycastData.Set(nullptr);
    }
    const std::shared_ptr<RaycastData>& current = player->RaycastData.Get();
    // With the default threshold of 1.0 a hit at 0.8 counts as close and one at 1.2 does not; no
    // record means not close.
    player->IsCloseToAnObject.Set(current && current->HitInfo().distance < m_TooCloseThreeshold);
}

bool RaycastManager::Try_InteractOnce() {
    PlayerEventHandler* player = Player();
    if (!player) {
        return true;
    }
    // The copy keeps the record alive through OnInteract. The comparison afterwards leaves the
    // channel alone if that call made it hold another record.
    const std::shared_ptr<RaycastData> data = player->RaycastData.Get();
    if (InteractableObject* interactable = LiveInteractable(data)) {
        interactable->OnInteract();
        // Used up (a loose item picked up): the record lets go of it now.
        if (player->RaycastData.Get() == data && Outlived(*data)) {
            player->RaycastData.Set(nullptr);
            player->IsCloseToAnObject.Set(false);
        }
    }
    return true;
}

} // namespace kindling
