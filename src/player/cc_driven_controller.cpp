/*
 * Moves the capsule with the velocity worked out on the frame before, then picks ladder, ground or
 * fall handling to work out the next one. On the ground and on ladders a desired velocity is
 * formed from input and Approach eases the current velocity towards it; in the air the last
 * desired velocity still steers. The hub's activities ask the TryStart and TryStop methods
 * registered in Start, and the results show up as Active flags that Update reads. These steps
 * share m_Run and the hub's ladder list, and m_Run's controller is empty until Start has found
 * one.
 */
#include "player/cc_driven_controller.h"

#include "events/first_instance.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "player/inventory_link.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

constexpr const char* kLadderTag = "Ladder";

} // namespace

std::span<const EnumName> EnumNamesOf(CCDrivenController::JumpedFrom) {
    static constexpr EnumName kNames[] = {{"Ground", 0}, {"Ladder", 1}};
    return kNames;
}

CCDrivenController* CCDrivenController::Instance() {
    return FirstInstance<CCDrivenController>::Get();
}

void CCDrivenController::Awake() {
    FirstInstance<CCDrivenController>::ClaimOrDestroy(*this);
}

void CCDrivenController::Start() {
    // Only the holder of the single-instance claim goes on, so a duplicate adds no second set of
    // tryers to the hub.
    if (Instance() != this) {
        return;
    }
    PlayerEventHandler* player = Player();
    CharacterController* controller = GetComponent<CharacterController>();
    if (!player || !controller) {
        Log::Error("CCDrivenController on \"" + name() + "\": " +
                   (player ? "no CharacterController on the object" : "no player hub on the object or above it") +
                   ", the movement is disabled.");
        SetEnabled(false);
        return;
    }
    m_Run.m_Controller = controller;
    // Taken before any crouch can change it, as this is the height TryStop_Crouch returns to.
    m_Run.m_UncrouchedHeight = controller->height();
    player->Jump.AddStartTryer(Bind<&CCDrivenController::TryStart_Jump>(this));
    player->Run.AddStartTryer(Bind<&CCDrivenController::TryStart_Run>(this));
    player->Crouch.AddStartTryer(Bind<&CCDrivenController::TryStart_Crouch>(this));
    player->Crouch.AddStopTryer(Bind<&CCDrivenController::TryStop_Crouch>(this));
    player->Sleep.AddStopListener(Bind<&CCDrivenController::OnStop_Sleep>(this));
}

bool CCDrivenController::Grounded() const {
    const CharacterController* controller = m_Run.m_Controller.get();
    return controller && controller->isGrounded();
}

// Null for an empty list and also when the first entry's target is gone, so callers test the
// result.
Transform* CCDrivenController::OldestLadder(PlayerEventHandler& player) const {
    return player.NearLadders.empty() ? nullptr : player.NearLadders.front().get();
}

void CCDrivenController::ForgetLostLadders(PlayerEventHandler& player) {
    // A ladder destroyed or switched off while touched sends no usable exit; it is forgotten here.
    auto lost = [](const Ref<Transform>& ladder) {
        const Transform* t = ladder.get();
        return !t || !t->gameObject().activeInHierarchy();
    };
    std::erase_if(player.NearLadders, lost);
}

void CCDrivenController::Update() {
    PlayerEventHandler* player = Player();
    CharacterController* controller = m_Run.m_Controller.get();
    if (!player || !controller) {
        return;
    }
    const float frameTime = Time::deltaTime();
    ForgetLostLadders(*player);

    // Move comes first so that the grounded state and velocity read below belong to this frame.
    const CollisionFlags flags = controller->Move(m_Run.m_CurrentVelocity * frameTime);
    m_Run.m_LastCollisionFlags = flags;
    if (HasFlag(flags, CollisionFlags::Below) && !m_Run.m_PreviouslyGrounded) {
        if (player->Jump.Active) {
            player->Jump.ForceStop();
        }
        // The hub's Velocity still holds last frame's value, from before the impact. Publishing
        // the new velocity first would send the speed left after the contact.
        player->Land.Send(std::fabs(player->Velocity.Get().y));
    }

    const bool grounded = controller->isGrounded();
    player->IsGrounded.Set(grounded);
    player->Velocity.Set(controller->velocity());

    // Touching a ladder takes precedence over being grounded, so UpdateLadderMovement also has to
    // handle stepping off at the foot.
    if (!player->NearLadders.empty()) {
        player->Walk.ForceStop();
        player->Run.ForceStop();
        if (player->Crouch.Active) {
            player->Crouch.TryStop();
        }
        // A jump off the ground ends when it reaches a ladder. One from a ladder goes on, since
        // the capsule may still touch that ladder for some frames.
        if (player->Jump.Active && m_Run.m_JumpedFrom == JumpedFrom::Ground) {
            player->Jump.ForceStop();
        }
        UpdateLadderMovement(*player, frameTime);
    } else if (grounded) {
        // A jump just started can still read as grounded; Approach would then drag its upward
        // speed down before Move lifts the body.
        if (!player->Jump.Active) {
            UpdateMovement(*player, frameTime);
        }
    } else {
        player->Walk.ForceStop();
        player->Run.ForceStop();
        UpdateFalling(*player, frameTime);
    }
    // Stored last, because the landing test and UpdateFalling both need the previous frame's
    // state.
    m_Run.m_PreviouslyGrounded = grounded;
}

void CCDrivenController::CalculateDesiredVelocity(PlayerEventHandler& player) {
    // Input (1, 1) is cut to about (0.71, 0.71), so diagonals gain no speed, while an input of
    // length 0.5 keeps its length and asks for half the speed.
    const Vector2 input = Vector2::ClampMagnitude(player.MovementInput.Get(), 1.0f);
    Vector3 direction;
    if (input != Vector2::zero()) {
        direction = transform().TransformDirection(Vector3(input.x, 0.0f, input.y));
        m_Run.m_DesiredSpeed = m_ForwardSpeed * player.MovementSpeedFactor.Get();
        // Later tests win: sideways replaces forward, and backward replaces both. With the default
        // speeds, forward and right together give 3.5, or 6.3 while running.
        if (input.x != 0.0f) {
            m_Run.m_DesiredSpeed = m_SidewaysSpeed;
        }
        if (input.y < 0.0f) {
            m_Run.m_DesiredSpeed = m_BackwardSpeed;
        }
        if (player.Run.Active && (m_Run.m_DesiredSpeed == m_ForwardSpeed || m_Run.m_DesiredSpeed == m_SidewaysSpeed)) {
            m_Run.m_DesiredSpeed *= m_RunSpeedMultiplier;
        }
        if (player.Crouch.Active) {
            m_Run.m_DesiredSpeed *= m_CrouchSpeedMultiplier;
        }
    } else {
        // A body at rest has no direction: the zero vector normalises to zero.
        direction = m_Run.m_Controller->velocity().normalized();
        m_Run.m_DesiredSpeed = 0.0f;
    }
    m_Run.m_DesiredVelocity = direction * m_Run.m_DesiredSpeed;
}

void CCDrivenController::Approach(Vector3 target, float frameTime) {
    const float rate = target != Vector3::zero() ? m_Acceleration : m_Damping;
    // At rate 5 and a 0.02 s frame the factor is 0.1, so a speed of 0 heading for 4 becomes 0.4,
    // then 0.76. The clamp makes a frame longer than 0.2 s land on the target instead of passing
    // it.
    m_Run.m_CurrentVelocity += (target - m_Run.m_CurrentVelocity) * Mathf::Clamp01(rate * frameTime);
}

void CCDrivenController::UpdateMovement(PlayerEventHandler& player, float frameTime) {
    CalculateDesiredVelocity(player);
    Vector3 target = InventoryLink::IsClosed() ? m_Run.m_DesiredVelocity : Vector3::zero();

    const float slope = Vector3::Angle(Vector3::up(), m_Run.m_LastSurfaceNormal);
    const float limit = m_Run.m_Controller->slopeLimit();
    // A 22.5 degree slope under a 45 degree limit reads the curve at 0.5. A zero limit reads it at
    // 1 and avoids the division.
    target *= m_SlopeMultiplier.Evaluate(limit > 0.0f ? slope / limit : 1.0f);
    Approach(target, frameTime);

    // The squared length passes 0.1 at a speed of about 0.32. The target is tested, not the
    // current velocity, so Walk ends with the input while the body is still slowing down.
    const bool moving = target.sqrMagnitude() > 0.1f;
    if (!player.Walk.Active && moving && !player.Run.Active) {
        player.Walk.ForceStart();
    }
    if (player.Walk.Active && (!moving || player.Run.Active)) {
        player.Walk.ForceStop();
    }

    // Walk was decided above, so after Run ends here it can start on the next grounded update at
    // the earliest.
    if (player.Run.Active &&
        (player.Stamina.Get() == 0.0f || player.MovementInput.Get().y < 0.0f || m_Run.m_DesiredSpeed == 0.0f)) {
        player.Run.ForceStop();
    }

    if (m_EnableSliding) {
        if (slope > m_SlideLimit) {
            // Normal plus down points downhill: on a 40 degree slope it is about 0.64 sideways and
            // -0.23 down. The slide builds up each frame until the slope eases, then fades.
            m_Run.m_SlideVelocity += (m_Run.m_LastSurfaceNormal + Vector3::down()) * m_SlidingSpeed * frameTime;
        } else {
            m_Run.m_SlideVelocity = Vector3::Lerp(m_Run.m_SlideVelocity, Vector3::zero(), frameTime * 10.0f);
        }
        m_Run.m_CurrentVelocity += m_Run.m_SlideVelocity;
    }

    // Set after Approach and sliding, so it replaces whatever they did to the vertical speed.
    if (!player.Jump.Active) {
        m_Run.m_CurrentVelocity.y = -m_AntiBumpFactor;
    }
}

void CCDrivenController::UpdateFalling(PlayerEventHandler& player, float frameTime) {
    if (m_Run.m_PreviouslyGrounded && !player.Jump.Active) {
        m_Run.m_CurrentVelocity.y = 0.0f; // walked off an edge: the downward push on the ground is not kept
    }
    // Input is not read in the air; the desired velocity is the one left from the ground or
    // ladder. With the defaults, a desired speed of 4 adds 3 per second.
    m_Run.m_CurrentVelocity += m_Run.m_DesiredVelocity * m_Acceleration * m_AirControl * frameTime;
    m_Run.m_CurrentVelocity.y -= m_Gravity * frameTime;
}

void CCDrivenController::UpdateLadderMovement(PlayerEventHandler& player, float frameTime) {
    const Transform* ladder = OldestLadder(player);
    const Vector2 input = Vector2::ClampMagnitude(player.MovementInput.Get(), 1.0f);
    // No gravity acts on a ladder, so when desired stays zero, as with the inventory open, the
    // body slows to rest and hangs there.
    Vector3 desired;
    if (ladder && InventoryLink::IsClosed()) {
        const Vector3 look = player.LookDirection.Get();
        const float d = Vector3::Dot(ladder->forward(), look);
        // Leaving means backing off while facing the ladder, or pressing forward while facing
        // away. It counts only on the ground; higher up the same input climbs.
        const bool leaving = (input.y < 0.0f && d >= 0.0f) || (input.y > 0.0f && d < 0.0f);
        if (leaving && Grounded()) {
            desired = transform().forward() * input.y * 3.0f;
        } else {
            // Facing away, the ladder's right is on the player's left; the sign keeps sideways
            // input matching the view.
            const float s = d < 0.0f ? -1.0f : 1.0f;
            const Vector3 climb =
                ladder->right() * (s * input.x * m_SpeedOnLadder * 0.5f) + look * (input.y * m_SpeedOnLadder);
            // The part of the climb outside the sideways axis is turned to run along the ladder,
            // keeping its length. Its vertical sign picks the way: forward input goes up with a
            // raised view and down with a lowered one.
            const Vector3 onPlane = Vector3::ProjectOnPlane(climb, ladder->right());
            desired = Quaternion::FromToRotation(onPlane, ladder->up() * Mathf::Sign(climb.y)) * climb;
            if (input != Vector2::zero()) {
                desired += ladder->forward(); // pressing into the ladder keeps contact
            }
        }
    }
    m_Run.m_DesiredVelocity = desired;
    Approach(desired, frameTime);
}

bool CCDrivenController::TryStart_Jump() {
    PlayerEventHandler* player = Player();
    if (!player || !m_EnableJumping || player->Stamina.Get() <= 5.0f) {
        return false;
    }
    Transform* ladder = OldestLadder(*player);
    if (!Grounded() && !ladder) {
        return false;
    }
    // Standing up can be refused by a low ceiling or a recent toggle, and the jump is then refused
    // too.
    if (player->Crouch.Active && !player->Crouch.TryStop()) {
        return false;
    }
    // Clears the downward push kept on the ground, which would weaken the jump: with the defaults,
    // 6.32 would become 5.32.
    m_Run.m_CurrentVelocity.y = 0.0f;
    if (ladder) {
        m_Run.m_CurrentVelocity += -ladder->forward() * m_JumpSpeedFromLadder;
        m_Run.m_JumpedFrom = JumpedFrom::Ladder;
    } else {
        m_Run.m_CurrentVelocity += Vector3::up() * CalculateJumpSpeed(m_JumpHeight);
        m_Run.m_JumpedFrom = JumpedFrom::Ground;
    }
    return true;
}

bool CCDrivenController::TryStart_Run() {
    // This only permits the run; the speed changes when CalculateDesiredVelocity sees Run.Active.
    PlayerEventHandler* player = Player();
    return player && m_EnableRunning && player->MovementInput.Get().y > 0.0f && InventoryLink::IsClosed() &&
           player->Stamina.Get() > 0.0f && Grounded() && !player->Crouch.Active && !player->Aim.Active;
}

bool CCDrivenController::TryStart_Crouch() {
    PlayerEventHandler* player = Player();
    // Both crouch tryers share this timestamp, so a crouch at 2.0 s with the default 0.3 s blocks
    // standing up until after 2.3 s.
    if (!player || !m_EnableCrouching || !player->NearLadders.empty() ||
        Time::time() - m_Run.m_LastTimeToggledCrouching <= m_CrouchDuration || !Grounded() || player->Run.Active) {
        return false;
    }
    m_Run.m_LastTimeToggledCrouching = Time::time();
    // A height change still under way would pull towards its own target, so it is stopped before
    // the new one starts.
    StopCoroutine(m_Run.m_HeightChange);
    m_Run.m_HeightChange = StartCoroutine(C_SetHeight(m_CrouchHeight));
    return true;
}

bool CCDrivenController::TryStop_Crouch() {
    // The sweep covers the height to be regained: crouched at 1 and standing at 2, it needs 1 of
    // clear space.
    if (Time::time() - m_Run.m_LastTimeToggledCrouching <= m_CrouchDuration ||
        CheckForObstacles(true, std::fabs(m_CrouchHeight - m_Run.m_UncrouchedHeight))) {
        return false;
    }
    m_Run.m_LastTimeToggledCrouching = Time::time();
    StopCoroutine(m_Run.m_HeightChange);
    m_Run.m_HeightChange = StartCoroutine(C_SetHeight(m_Run.m_UncrouchedHeight));
    return true;
}

void CCDrivenController::OnStop_Sleep() {
    // Speed left from before the sleep would otherwise move the body on the next Update.
    m_Run.m_CurrentVelocity = Vector3::zero();
}

Routine CCDrivenController::C_SetHeight(float targetHeight) {
    CharacterController* controller = m_Run.m_Controller.get();
    if (!controller) {
        co_return;
    }
    const float duration = std::max(m_CrouchDuration, 1e-4f);
    // Fixed once from the distance left, so a partial change also takes the full duration: 2 to 1
    // in 0.3 s runs at about 3.33 per second.
    const float speed = std::fabs(targetHeight - controller->height()) / duration;
    for (;;) {
        // Fetched again after each wait, as the controller may be gone by then.
        controller = m_Run.m_Controller.get();
        if (!controller || std::fabs(targetHeight - controller->height()) <= Mathf::Epsilon) {
            co_return;
        }
        const float height = Mathf::MoveTowards(controller->height(), targetHeight, speed * Time::deltaTime());
        controller->SetHeight(height);
        // A centre at half the height keeps the capsule's foot at the body's position while the
        // top moves.
        controller->SetCenter(Vector3::up() * (height * 0.5f));
        co_await NextFrame{};
    }
}

float CCDrivenController::CalculateJumpSpeed(float heightToReach) const {
    // With gravity 20, reaching 1 takes about 6.32.
    return std::sqrt(2.0f * m_Gravity * heightToReach);
}

bool CCDrivenController::CheckForObstacles(bool checkAbove, float maxDistance) {
    RaycastHit hit;
    return CheckForObstacles(checkAbove, maxDistance, hit);
}

bool CCDrivenController::CheckForObstacles(bool checkAbove, float maxDistance, RaycastHit& hit) {
    const CharacterController* controller = m_Run.m_Controller.get();
    if (!controller) {
        return false;
    }
    // With height 1.8 and radius 0.4 the upward sweep starts 1.4 above the position; for a very
    // short capsule it starts no lower than one radius.
    const float radius = controller->radius();
    const Vector3 position = transform().position();
    // Above, the sphere starts as the capsule's own top cap, so that a ceiling right over the head is found too
    // (a query ignores what it starts inside of).
    const Vector3 origin =
        checkAbove ? position + Vector3::up() * std::max(controller->height() - radius, radius) : position;
    return PhysicsWorld::Current().SphereCast(origin, radius, checkAbove ? Vector3::up() : Vector3::down(), hit,
                                              maxDistance, LayerMask::Everything(), QueryTriggerInteraction::Ignore);
}

void CCDrivenController::OnControllerColliderHit(const ControllerColliderHit& hit) {
    const CharacterController* controller = m_Run.m_Controller.get();
    if (!controller) {
        return;
    }
    // Only what the bottom cap rests on is ground: a wall or a ceiling met on the way is no slope.
    const float bottomCapCentre =
        transform().position().y + controller->center().y - controller->height() * 0.5f + controller->radius();
    if (hit.point.y <= bottomCapCentre + 1e-3f && hit.normal.y > 0.0f) {
        m_Run.m_LastSurfaceNormal = hit.normal;
    }
    // The push grows with the capsule's speed, so standing against a body adds no force; the 0.35
    // gives it some lift.
    if (Rigidbody* body = hit.rigidbody(); body && !body->isKinematic()) {
        body->AddForceAtPosition((hit.moveDirection + Vector3::up() * 0.35f) *
                                     (m_PushForce * controller->velocity().magnitude()),
                                 hit.point);
    }
}

void CCDrivenController::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kLadderTag)) {
        return;
    }
    if (PlayerEventHandler* player = Player()) {
        // Appending keeps the list in order of contact, which OldestLadder relies on.
        player->NearLadders.push_back(Ref<Transform>(&other.transform()));
    }
}

void CCDrivenController::OnTriggerExit(Collider& other) {
    PlayerEventHandler* player = Player();
    if (!player || !other.CompareTag(kLadderTag)) {
        return;
    }
    // The ladder left is the one removed, whichever was touched first.
    const Transform* left = &other.transform();
    const auto it = std::find_if(player->NearLadders.begin(), player->NearLadders.end(),
                                 [&](const Ref<Transform>& ladder) { return ladder.raw() == left; });
    // Finding nothing is normal: ForgetLostLadders may already have dropped this ladder.
    if (it != player->NearLadders.end()) {
        player->NearLadders.erase(it);
    }
}

} // namespace kindling
