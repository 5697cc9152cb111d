#pragma once

#include "platform/data/enum_name.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/math/vector3.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_path.h"

#include <span>
#include <string_view>

namespace kindling {

class AIBrain;
class EntityAnimation;

enum class AIMovementState : int { Idle = 0, Walking = 1, Running = 2 };
std::span<const EnumName> EnumNamesOf(AIMovementState);

/// A creature's legs: path requests to the navigation agent, thinned out to one per m_MinTimeToRequestPathing and one
/// search at a time, and the gait (speed and the animator's "Walk" or "Run", never both).
///
/// A search starts at the target and wanders outwards 0.1 further each frame until it finds a mesh point with a
/// complete path; past m_MaxNavmeshDistCorrection it gives up and lets the next request in.
class EntityMovement {
public:
    float m_WalkSpeed = 1.0f;
    float m_RunSpeed = 3.0f;
    float m_MinTimeToRequestPathing = 0.25f;
    float m_MaxNavmeshDistCorrection = 100.0f;
    bool gotPathingPrivilege = true;

    Vector3 CurrentDestination() const { return m_CurrentDestination; }
    AIMovementState MovementState() const { return m_MovementState; }
    NavMeshAgent* Agent() const { return m_Agent.get(); }
    /// How many searches gave up past the correction limit.
    int AbandonedSearches() const { return m_AbandonedSearches; }

    /// The agent on the brain's object; the animation record that carries the gait.
    void Initialize(AIBrain& brain, EntityAnimation& animation);
    /// Keeps the agent's simulated position close to the body.
    void Update(Transform& transform);
    void MoveTo(Vector3 targetPosition, bool fastMove, float agentStoppingDistance);
    void ChangeMovementState(float speed, std::string_view animName, bool animValue, AIMovementState newState);
    /// Within the stopping distance of the path's end; with `isStop`, the gait flag is cleared and the state idle.
    bool ReachedDestination(bool isStop);
    /// Ends a running search and clears the gait, for a body that stops moving for good.
    void Stop();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_WalkSpeed", &EntityMovement::m_WalkSpeed)
            .Field("m_RunSpeed", &EntityMovement::m_RunSpeed)
            .Field("m_MinTimeToRequestPathing", &EntityMovement::m_MinTimeToRequestPathing)
            .Field("m_MaxNavmeshDistCorrection", &EntityMovement::m_MaxNavmeshDistCorrection);
    }

private:
    Routine C_PathSearch(Vector3 target, bool fastMove);

    Vector3 m_CurrentDestination;
    AIMovementState m_MovementState = AIMovementState::Idle;
    Ref<AIBrain> m_Brain;
    Ref<NavMeshAgent> m_Agent;
    EntityAnimation* m_Animation = nullptr;
    float m_AllowedPathingTime = 0.0f;
    Coroutine m_CurrentPathingProcess;
    NavMeshPath m_Path;
    int m_AbandonedSearches = 0;
};

} // namespace kindling
