/*
 * Lets an item lying in the world be collected by touch or by interaction. Start settles what the
 * pickup carries and where it lies; then FixedUpdate (WalkOver) or OnInteract leads to
 * GiveToPlayer, which destroys the object once nothing is left on it. ItemToAdd is the shared
 * state: while it is null, both routes do nothing.
 */
#include "player/item_pickup.h"

#include "creatures/entity_manager.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "items/inventory_controller.h"
#include "items/item_database.h"
#include "items/savable_item.h"
#include "platform/audio/audio_system.h"
#include "platform/data/enum_name.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(ItemPickup::PickupMethod) {
    static constexpr EnumName kNames[] = {{"WalkOver", 0}, {"OnInteract", 1}};
    return kNames;
}

void ItemPickup::Start() {
    // An item set before Start wins over the defaults.
    if (!ItemToAdd && !m_DefaultItem.empty()) {
        std::shared_ptr<ItemData> data;
        const auto database = LiveItemDatabase();
        if (database && database->FindItemByName(m_DefaultItem.name, data)) {
            ItemToAdd = MakeItem(data, m_DefaultAmount);
        }
    }
    DropSelf();
    if (!m_DefaultItem.empty() && !ItemToAdd) {
        Log::Error("ItemPickup on \"" + name() + "\": the item database knows no item \"" + m_DefaultItem.name +
                   "\", so there is nothing to pick up.");
    }
    if (EntityManager* registry = EntityManager::Instance()) {
        registry->RegisterSelf(gameObject(), EntityManager::EntityType::ITEMPICKUP);
    }
}

// Looks for the player's own CharacterController among the colliders in reach, so other bodies
// don't collect the item. If units stay behind, each further fixed step in contact tries again.
void ItemPickup::FixedUpdate() {
    if (m_PickupMethod != PickupMethod::WalkOver || !ItemToAdd) {
        return;
    }
    PlayerEventHandler* player = GameController::LocalPlayer();
    const auto* capsule = player ? player->gameObject().GetComponent<CharacterController>() : nullptr;
    if (!capsule) {
        return;
    }
    Physics::OverlapSphereNonAlloc(transform().position(), kWalkOverReach, m_Touching);
    for (const Collider* collider : m_Touching) {
        if (collider == capsule) {
            GiveToPlayer();
            return;
        }
    }
}

void ItemPickup::DropSelf() {
    RaycastHit hit;
    // With no ground layer below, the pickup stays where it is.
    if (Physics::Raycast(transform().position(), Vector3::down(), hit, 1e9f, LayerMask(kGroundMask))) {
        transform().SetPosition(hit.point);
    }
}

void ItemPickup::OnInteract() {
    if (m_PickupMethod == PickupMethod::WalkOver || !ItemToAdd) {
        return;
    }
    GiveToPlayer();
}

void ItemPickup::GiveToPlayer() {
    InventoryController* inventory = InventoryController::Instance();
    if (!inventory) {
        return;
    }
    const AddOutcome outcome = inventory->AddSavableItemToPlayer(ItemToAdd);
    // With 10 units carried and 3 kept, the stack becomes 3 and the pickup remains, without a
    // sound.
    if (outcome.kept > 0) {
        ItemToAdd->SetCurrentInStack(outcome.kept);
        return;
    }
    if (m_OnDestroySound) {
        // Played without a position through the audio system, not from the object that is about to
        // go.
        Engine::Current().System<AudioSystem>().Play2D(m_OnDestroySound, m_OnDestroyVolume);
    }
    Engine::Current().Destroy(gameObject());
}

} // namespace kindling
