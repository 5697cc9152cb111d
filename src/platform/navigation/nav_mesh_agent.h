#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/navigation/nav_mesh_path.h"

namespace kindling {

class NavigationSystem;

/// Walks its object over the navigation mesh. Give it a destination (the path is then searched over the next
/// frames) or a path calculated beforehand (followed at once); each frame, after Update, it moves along the
/// path in game time with its speed and acceleration, turning towards where it goes, and keeps clear of other
/// agents.
///
/// An agent takes part while it is enabled on an active object: it is placed on the mesh at its object's
/// position then (and whenever a mesh is baked); off the mesh it does nothing until warped onto it.
class NavMeshAgent : public Component {
public:
    NavMeshAgent() = default;

    // ---- movement settings ----
    float speed() const { return m_Speed; }
    void SetSpeed(float speed);
    float acceleration() const { return m_Acceleration; }
    void SetAcceleration(float acceleration);
    /// Degrees per second at which the object turns towards its direction of travel.
    float angularSpeed() const { return m_AngularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { m_AngularSpeed = degreesPerSecond; }
    /// The agent brakes to a stop once it is this close to the end of its path.
    float stoppingDistance() const { return m_StoppingDistance; }
    void SetStoppingDistance(float distance) { m_StoppingDistance = distance; }
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    float height() const { return m_Height; }
    void SetHeight(float height);
    /// Whether the agent writes its object's position each frame (otherwise only nextPosition moves).
    bool updatePosition() const { return m_UpdatePosition; }
    void SetUpdatePosition(bool update);
    /// Whether the agent turns its object towards its direction of travel.
    bool updateRotation() const { return m_UpdateRotation; }
    void SetUpdateRotation(bool update) { m_UpdateRotation = update; }

    // ---- the path ----
    /// Asks for a path to the mesh point nearest `target`; the path is pending until the crowd has found it.
    /// False when the agent or the target is off the mesh.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return m_Destination; }
    /// Follows `path` (calculated on the current mesh) from where the agent stands. False for an invalid path.
    bool SetPath(const NavMeshPath& path);
    /// Calculates a path from the agent to `target` without following it.
    bool CalculatePath(Vector3 target, NavMeshPath& path) const;
    /// Forgets the path; the agent brakes to a stop.
    void ResetPath();
    bool pathPending() const;
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    /// Distance left along the path to its end. Exact once the end is within the next few bends; farther off
    /// it is measured every few frames (up to 128 bends, the rest as a straight line) and in between reduced by
    /// the ground covered, so it may read a little long but not short. Infinity while no path is known (none
    /// asked for, or one still pending), so that an agent never reads as arrived before it has one.
    float remainingDistance() const;
    /// The corner the agent is heading for now.
    Vector3 steeringTarget() const;

    // ---- state ----
    bool isOnNavMesh() const;
    /// Moves the agent and its object to the mesh point nearest `position`, dropping its path. False (and
    /// nothing changes) when no mesh point is in reach.
    bool Warp(Vector3 position);
    bool isStopped() const { return m_IsStopped; }
    /// Stopped, the agent brakes and waits on its path; resumed, it goes on along it.
    void SetIsStopped(bool stopped) { m_IsStopped = stopped; }
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }
    Vector3 velocity() const;
    /// The velocity the agent wants before avoidance and acceleration.
    Vector3 desiredVelocity() const;
    /// The agent's simulated position; its object follows it when updatePosition is on.
    Vector3 nextPosition() const;
    /// Moves the simulated position towards `position` over the mesh surface.
    void SetNextPosition(Vector3 position);

    void OnEnable() override;
    void OnDisable() override;

    /// Its designer fields (see the component registry): the movement settings.
    static void DescribeFields(FieldList<Component, NavMeshAgent>& fields);

private:
    friend class NavigationSystem;

    /// Before the crowd step: follows moves of the object made by others and applies braking.
    void PreStep();
    /// After the crowd step: the object follows the simulated position.
    void PostStep(float deltaTime);
    /// Takes (or retakes) a place in the crowd at the object's position.
    void PlaceOnMesh(NavigationSystem& system);
    /// Forgets the crowd slot (the crowd is being dropped or the slot freed).
    void LeaveCrowd(bool removeFromCrowd);
    void ApplyParameters();
    bool RequestTarget(Vector3 target);
    float ParameterSpeed() const;

    float m_Speed = 3.5f;
    float m_Acceleration = 8.0f;
    float m_AngularSpeed = 120.0f;
    float m_StoppingDistance = 0.0f;
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;
    bool m_IsStopped = false;

    NavigationSystem* m_System = nullptr;
    int m_CrowdIndex = -1;
    bool m_HasDestination = false;
    Vector3 m_Destination;
    Vector3 m_NextPosition;
    Vector3 m_WrittenPosition;
    float m_AppliedSpeed = -1.0f;
    bool m_Arriving = false;
    /// remainingDistance as of crowd step m_RemainingStep (0: not known).
    mutable float m_Remaining = 0.0f;
    mutable uint64_t m_RemainingStep = 0;
    /// The crowd's corners were found before the path or position was last changed here.
    bool m_CornersStale = false;
    /// The whole remaining distance as walked at crowd step m_TailStep from m_TailAt.
    mutable float m_Tail = 0.0f;
    mutable Vector3 m_TailAt;
    mutable uint64_t m_TailStep = 0;
};

} // namespace kindling
