#pragma once

#include "events/entity_event_handler.h"
#include "events/event_types.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/vector2.h"

#include <deque>
#include <memory>

namespace kindling {

/// The channels the player adds to the entity ones; a base of the hub so that they are made first.
/// Who decides, sets and hears each channel is the business of the components that use it.
struct PlayerChannels {
    PlayerChannels() = default;

    // ---- vitals ----
    Value<float> Stamina{100.0f};
    /// 100 = not thirsty.
    Value<float> Thirst{100.0f};
    /// 100 = fed.
    Value<float> Hunger{100.0f};
    /// Sum of the defence of worn equipment.
    Value<int> Defense{0};
    Value<Vector3> LastSleepPosition{Vector3::zero()};

    // ---- movement and view ----
    Value<Vector2> MovementInput{Vector2::zero()};
    Value<Vector2> LookInput{Vector2::zero()};
    Value<Vector3> LookDirection{Vector3::zero()};
    /// The view holds still and actions are held back. The view controller rewrites it every frame.
    Value<bool> ViewLocked{false};
    Value<float> MovementSpeedFactor{1.0f};
    /// Ladders the player currently touches, oldest first.
    std::deque<Ref<Transform>> NearLadders;
    /// Its flag is written directly by the movement controller.
    Activity Walk;
    Activity Run;
    Activity Crouch;
    Activity Jump;
    Activity Aim;
    Attempt<Ref<SleepingBag>> StartSleeping;
    Activity Sleep;

    // ---- interaction and equipment ----
    /// What the view ray hits; none when nothing is.
    Value<std::shared_ptr<kindling::RaycastData>> RaycastData;
    Attempt<> InteractOnce;
    Value<bool> InteractContinuously{false};
    Value<bool> IsCloseToAnObject{false};
    /// Equip an item (none = nothing); the bool asks for an instant change.
    Attempt<std::shared_ptr<SavableItem>, bool> ChangeEquippedItem;
    Value<std::shared_ptr<SavableItem>> EquippedItem;
    Attempt<> DestroyEquippedItem;
    Attempt<> AttackOnce;
    Attempt<> AttackContinuously;
    /// No tryer: always succeeds; the drawn firearm owns its listeners.
    Attempt<> Reload;
    Attempt<Ref<NPCInteraction>> Talking;
    Attempt<Ref<NPCInteraction>> Trading;

    // ---- building ----
    Value<bool> CanShowObjectPreview{false};
    Value<float> ScrollValue{0.0f};
    Value<Ref<BuildingPiece>> SelectedBuildable;
    Attempt<> PlaceObject;
    /// By the given angle.
    Attempt<float> RotateObject;
    Attempt<> UpgradeObject;
    Attempt<> RepairObject;
    Activity SelectBuildable;
    Activity RotateBuildable;
    Activity UpgradeBuildable;
    Activity RepairBuildable;

    // ---- information panels ----
    Activity ShowCreatureInfo;
    Activity ShowTechnology;
    Activity ShowMap;
};

/// The hub of the player object.
class PlayerEventHandler : public PlayerChannels, public EntityEventHandler {};

} // namespace kindling
