#pragma once

#include "items/item_tables.h"
#include "platform/audio/audio_clip_field.h"
#include "platform/data/designer_fields.h"
#include "player/interactable_object.h"

#include <memory>
#include <span>
#include <vector>

namespace kindling {

class Collider;
class SavableItem;

/// An item lying in the world. It carries ItemToAdd (set by whoever dropped or restored it, else built from the
/// defaults before the first frame) and gives it to the player when used.
class ItemPickup : public InteractableObject {
public:
    enum class PickupMethod : int { WalkOver = 0, OnInteract = 1 };

    /// The item given on pickup; null until set or built from the defaults.
    std::shared_ptr<SavableItem> ItemToAdd;

    PickupMethod m_PickupMethod = PickupMethod::OnInteract;
    AssetRef<ItemAsset> m_DefaultItem;
    int m_DefaultAmount = 1;
    AudioClipPtr m_OnDestroySound;
    float m_OnDestroyVolume = 0.5f;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_PickupMethod", &ItemPickup::m_PickupMethod)
            .Field("m_DefaultItem", &ItemPickup::m_DefaultItem)
            .Field("m_DefaultAmount", &ItemPickup::m_DefaultAmount)
            .Field("m_OnDestroySound", &ItemPickup::m_OnDestroySound)
            .Field("m_OnDestroyVolume", &ItemPickup::m_OnDestroyVolume);
    }

    /// Builds ItemToAdd from the defaults when nothing set it, settles on the ground below and registers with the
    /// entity registry as a pickup.
    void Start() override;
    /// A WalkOver pickup is collected once the player's capsule touches it (within kWalkOverReach of its position).
    void FixedUpdate() override;
    /// Gives ItemToAdd to the player through the inventory and disappears; only for OnInteract pickups. Units the
    /// inventory can neither take nor drop stay on the pickup, which then stays too.
    void OnInteract() override;
    /// Moves the pickup onto whatever lies straight below it on the ground layers.
    void DropSelf();

    /// Metres from the pickup's position within which the player's capsule collects a WalkOver pickup.
    static constexpr float kWalkOverReach = 0.4f;

    /// The layers a pickup settles on: 0, 12, 15 and 16.
    static constexpr uint32_t kGroundMask = 0x19001;

private:
    /// Gives the item to the player and disappears; units that fit nowhere stay on the pickup, which stays too.
    void GiveToPlayer();

    std::vector<Collider*> m_Touching;
};

std::span<const EnumName> EnumNamesOf(ItemPickup::PickupMethod);

} // namespace kindling
