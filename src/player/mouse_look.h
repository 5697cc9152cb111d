#pragma once

#include "events/player_behaviour.h"
#include "platform/engine/ref.h"
#include "platform/math/vector2.h"

#include <vector>

namespace kindling {

/// Turns the first-person view: the raw look axes of the touch-controls layer, smoothed over the last frames, turn
/// the look root in pitch (and a little roll with sideways look) and the player root in yaw. It publishes
/// LookDirection and decides ViewLocked every frame: locked while the cursor is free (an open inventory, or the
/// player freed it with Escape), while the building selection is open, and while a window freezes the game. It
/// owns the cursor: hidden and locked in play, shown and free while the inventory is open, with a lock button while
/// the player has freed it.
///
/// Lifecycle: Start checks the look root (without one it logs an error and disables itself), listens to the
/// inventory's state and locks the cursor; Update turns the view, rewrites ViewLocked and draws the lock button.
class MouseLook : public PlayerBehaviour {
public:
    static constexpr const char* kLockButtonText = "Lock Cursor (Hit 'Esc' to unlock)";

    /// Turned in pitch and roll (the camera pivot). Required.
    Ref<Transform> LookRoot;
    /// Turned in yaw (the player's body).
    Ref<Transform> PlayerRoot;
    bool m_Invert = false;
    /// Draws the lock button and handles Escape.
    bool m_ShowLockButton = true;
    /// Escape frees the cursor.
    bool m_CanUnlock = true;
    float m_Sensitivity = 5.0f;
    /// Frames averaged, kept within 1..20.
    int m_SmoothSteps = 10;
    /// Weight of each older frame relative to the next newer one at 60 frames a second, kept within 0..1.
    float m_SmoothWeight = 0.4f;
    /// Degrees of roll per unit of sideways look input, and the rate the roll follows it.
    float m_RollAngle = 10.0f;
    float m_RollSpeed = 3.0f;
    /// Lowest and highest pitch in degrees; a positive pitch looks down.
    Vector2 m_DefaultLookLimits{-60.0f, 90.0f};

    /// x = pitch, y = yaw, in degrees; the pitch stays within the limits, the yaw accumulates. The save file reads and
    /// writes it; the next turn of the view applies it.
    Vector2 LookAngles;

    void Start() override;
    void Update() override;

    /// One turn of the view.
    void LookAround();
    /// Refreshes the smoothed input, at most once per frame.
    void CalculateMouseInput(float deltaTime);
    /// Brings an angle beyond a full turn back by one turn, then clamps it.
    static float ClampAngle(float angle, float min, float max);
    void OnChanged_InventoryState();

    Vector2 CurrentMouseLook() const { return m_Run.m_CurrentMouseLook; }
    void SetCurrentMouseLook(Vector2 look) { m_Run.m_CurrentMouseLook = look; }
    float CurrentRollAngle() const { return m_Run.m_CurrentRollAngle; }

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("LookRoot", &MouseLook::LookRoot)
            .Field("PlayerRoot", &MouseLook::PlayerRoot)
            .Field("m_Invert", &MouseLook::m_Invert)
            .Field("m_ShowLockButton", &MouseLook::m_ShowLockButton)
            .Field("m_CanUnlock", &MouseLook::m_CanUnlock)
            .Field("m_Sensitivity", &MouseLook::m_Sensitivity)
            .Field("m_SmoothSteps", &MouseLook::m_SmoothSteps)
            .Field("m_SmoothWeight", &MouseLook::m_SmoothWeight)
            .Field("m_RollAngle", &MouseLook::m_RollAngle)
            .Field("m_RollSpeed", &MouseLook::m_RollSpeed)
            .Field("m_DefaultLookLimits", &MouseLook::m_DefaultLookLimits);
    }

private:
    struct RunState {
        float m_CurrentRollAngle = 0.0f;
        bool m_InventoryIsOpen = false;
        long long m_LastLookFrame = -1;
        /// The frame in which the inventory last opened or closed.
        long long m_InventoryChangedFrame = -1;
        Vector2 m_CurrentMouseLook;
        Vector2 m_SmoothMove;
        /// The recent raw inputs, oldest first.
        std::vector<Vector2> m_SmoothBuffer;
    };

    /// ViewLocked as the view decides it now.
    void DecideViewLock(PlayerEventHandler& player);
    void LockButtonPass();

    RunState m_Run;
};

} // namespace kindling
