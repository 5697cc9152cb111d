#pragma once

#include "events/player_behaviour.h"
#include "platform/data/enum_name.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/math/animation_curve.h"
#include "platform/math/vector3.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/raycast_hit.h"

#include <span>

namespace kindling {

/// The player's body: drives the capsule mover on its object by walking on the ground, falling through the air and
/// climbing ladders, and decides the hub's movement activities. It is a start tryer of Run, the start tryer of Jump
/// and the start and stop tryer of Crouch; it writes Walk and Run directly, ends Jump on landing, and publishes
/// IsGrounded, Velocity and Land every frame. Ladders are the triggers tagged "Ladder" the capsule touches, kept in
/// the hub's NearLadders.
///
/// There is one: the first to wake keeps Instance(), a later one destroys its object. Lifecycle: Start takes the
/// capsule mover and registers the tryers and the Sleep stop listener; Update moves the body once per frame.
class CCDrivenController : public PlayerBehaviour, public ControllerHitListener {
public:
    enum class JumpedFrom : int { Ground = 0, Ladder = 1 };

    /// How fast the velocity approaches the target with input, and without.
    float m_Acceleration = 5.0f;
    float m_Damping = 8.0f;
    float m_AirControl = 0.15f;
    /// Metres per second.
    float m_ForwardSpeed = 4.0f;
    float m_SidewaysSpeed = 3.5f;
    float m_BackwardSpeed = 3.0f;
    /// Speed factor over the ground's slope as a fraction of the mover's slope limit.
    AnimationCurve m_SlopeMultiplier = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    /// Downward speed kept while grounded, so the capsule stays on slopes and steps.
    float m_AntiBumpFactor = 1.0f;
    bool m_EnableRunning = true;
    float m_RunSpeedMultiplier = 1.8f;
    bool m_EnableJumping = true;
    /// Metres.
    float m_JumpHeight = 1.0f;
    float m_JumpSpeedFromLadder = 5.0f;
    bool m_EnableCrouching = true;
    float m_CrouchSpeedMultiplier = 0.7f;
    /// The capsule's height while crouched.
    float m_CrouchHeight = 1.0f;
    /// Seconds to change height, and the least time between two crouch toggles.
    float m_CrouchDuration = 0.3f;
    float m_SpeedOnLadder = 1.0f;
    bool m_EnableSliding = true;
    /// Degrees of ground slope above which the body slides.
    float m_SlideLimit = 32.0f;
    float m_SlidingSpeed = 15.0f;
    float m_PushForce = 60.0f;
    /// Metres per second squared.
    float m_Gravity = 20.0f;

    /// The one movement controller; none before one has woken or once it is destroyed.
    static CCDrivenController* Instance();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// √(2 × m_Gravity × heightToReach).
    float CalculateJumpSpeed(float heightToReach) const;
    /// Whether a sphere of the capsule's radius, swept up from the top of the capsule (or down from the body's
    /// position) by `maxDistance`, meets a solid collider; triggers are ignored.
    bool CheckForObstacles(bool checkAbove, float maxDistance);
    bool CheckForObstacles(bool checkAbove, float maxDistance, RaycastHit& hit);

    Vector3 CurrentVelocity() const { return m_Run.m_CurrentVelocity; }
    Vector3 DesiredVelocity() const { return m_Run.m_DesiredVelocity; }
    Vector3 SlideVelocity() const { return m_Run.m_SlideVelocity; }
    Vector3 LastSurfaceNormal() const { return m_Run.m_LastSurfaceNormal; }
    float DesiredSpeed() const { return m_Run.m_DesiredSpeed; }
    CharacterController* Controller() const { return m_Run.m_Controller.get(); }

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        using C = CCDrivenController;
        fields.Field("m_Acceleration", &C::m_Acceleration)
            .Field("m_Damping", &C::m_Damping)
            .Field("m_AirControl", &C::m_AirControl)
            .Field("m_ForwardSpeed", &C::m_ForwardSpeed)
            .Field("m_SidewaysSpeed", &C::m_SidewaysSpeed)
            .Field("m_BackwardSpeed", &C::m_BackwardSpeed)
            .Field("m_SlopeMultiplier", &C::m_SlopeMultiplier)
            .Field("m_AntiBumpFactor", &C::m_AntiBumpFactor)
            .Field("m_EnableRunning", &C::m_EnableRunning)
            .Field("m_RunSpeedMultiplier", &C::m_RunSpeedMultiplier)
            .Field("m_EnableJumping", &C::m_EnableJumping)
            .Field("m_JumpHeight", &C::m_JumpHeight)
            .Field("m_JumpSpeedFromLadder", &C::m_JumpSpeedFromLadder)
            .Field("m_EnableCrouching", &C::m_EnableCrouching)
            .Field("m_CrouchSpeedMultiplier", &C::m_CrouchSpeedMultiplier)
            .Field("m_CrouchHeight", &C::m_CrouchHeight)
            .Field("m_CrouchDuration", &C::m_CrouchDuration)
            .Field("m_SpeedOnLadder", &C::m_SpeedOnLadder)
            .Field("m_EnableSliding", &C::m_EnableSliding)
            .Field("m_SlideLimit", &C::m_SlideLimit)
            .Field("m_SlidingSpeed", &C::m_SlidingSpeed)
            .Field("m_PushForce", &C::m_PushForce)
            .Field("m_Gravity", &C::m_Gravity);
    }

private:
    /// What the body does at run time; never designer data.
    struct RunState {
        Ref<CharacterController> m_Controller;
        float m_DesiredSpeed = 0.0f;
        Vector3 m_CurrentVelocity;
        Vector3 m_SlideVelocity;
        Vector3 m_DesiredVelocity;
        Vector3 m_LastSurfaceNormal = Vector3::up();
        CollisionFlags m_LastCollisionFlags = CollisionFlags::None;
        float m_UncrouchedHeight = 2.0f;
        bool m_PreviouslyGrounded = false;
        float m_LastTimeToggledCrouching = 0.0f;
        JumpedFrom m_JumpedFrom = JumpedFrom::Ground;
        Coroutine m_HeightChange;
    };

    bool Grounded() const;
    Transform* OldestLadder(PlayerEventHandler& player) const;
    void ForgetLostLadders(PlayerEventHandler& player);
    void CalculateDesiredVelocity(PlayerEventHandler& player);
    void UpdateMovement(PlayerEventHandler& player, float frameTime);
    void UpdateFalling(PlayerEventHandler& player, float frameTime);
    void UpdateLadderMovement(PlayerEventHandler& player, float frameTime);
    void Approach(Vector3 target, float frameTime);

    bool TryStart_Jump();
    bool TryStart_Run();
    bool TryStart_Crouch();
    bool TryStop_Crouch();
    void OnStop_Sleep();
    Routine C_SetHeight(float targetHeight);

    RunState m_Run;
};

std::span<const EnumName> EnumNamesOf(CCDrivenController::JumpedFrom);

} // namespace kindling
