/*
 * Connects a game object to an agent in a Detour crowd, keeping the object's transform and the
 * simulated agent in step. PlaceOnMesh obtains a crowd index, and an index of -1 means the agent
 * is off the mesh and the settings live only in the members. PreStep, meant to run before the
 * crowd moves, feeds in outside moves, braking and arrival; PostStep then copies the new position
 * and heading back to the transform. A target is either requested from the crowd, which finds the
 * path later, or installed at once from a calculated path. Distance results are cached by crowd
 * step, and the cache marks are cleared when the corridor is replaced or moved here.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/navigation/navigation_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>

#include <cmath>

namespace kindling {

namespace {

// Beyond this many bends the remaining distance is a lower bound: the rest is taken as a straight line.
constexpr int kRemainingCorners = 128;

// How often the remaining distance of an agent far from its end walks the whole corridor again.
constexpr uint64_t kTailRefreshSteps = 8;

Vector3 FromFloats(const float* v) {
    return Vector3(v[0], v[1], v[2]);
}

// Adds the legs from `from` through each corner in order, three floats to a corner; no corners
// gives 0.
float LengthThrough(Vector3 from, const float* corners, int count) {
    float total = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vector3 corner = FromFloats(&corners[i * 3]);
        total += Vector3::Distance(from, corner);
        from = corner;
    }
    return total;
}

} // namespace

void NavMeshAgent::OnEnable() {
    gameObject().engine().System<NavigationSystem>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (m_System) {
        m_System->Unregister(*this);
    }
}

// Stopping is done through a zero speed limit, so the target and corridor stay in place for
// resuming.
float NavMeshAgent::ParameterSpeed() const {
    return m_IsStopped ? 0.0f : m_Speed;
}

void NavMeshAgent::SetSpeed(float speed) {
    m_Speed = Mathf::Max(speed, 0.0f);
    ApplyParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    m_Acceleration = Mathf::Max(acceleration, 0.0f);
    ApplyParameters();
}

void NavMeshAgent::SetRadius(float radius) {
    // The floor keeps the radius positive; the crowd's query ranges are multiples of it.
    m_Radius = Mathf::Max(radius, 0.01f);
    ApplyParameters();
}

void NavMeshAgent::SetHeight(float height) {
    m_Height = Mathf::Max(height, 0.01f);
    ApplyParameters();
}

void NavMeshAgent::SetUpdatePosition(bool update) {
    // While updates were off the agent may have walked away from the object. Moving the object to
    // it and recording that position stops PreStep from taking the gap for an outside move and
    // pulling the agent back.
    if (update && !m_UpdatePosition && m_CrowdIndex >= 0) {
        m_WrittenPosition = nextPosition();
        transform().SetPosition(m_WrittenPosition);
    }
    m_UpdatePosition = update;
}

void NavMeshAgent::ApplyParameters() {
    if (!m_System || m_CrowdIndex < 0) {
        return;
    }
    dtCrowd* crowd = m_System->crowd();
    // Starts from the agent's current parameters, so fields not set here, such as the update
    // flags, keep their values.
    dtCrowdAgentParams params = crowd->getAgent(m_CrowdIndex)->params;
    params.radius = m_Radius;
    params.height = m_Height;
    params.maxAcceleration = m_Acceleration;
    params.maxSpeed = ParameterSpeed();
    // A radius of 0.5 looks 6 units around for collisions and 15 along the path for shortcuts.
    params.collisionQueryRange = m_Radius * 12.0f;
    params.pathOptimizationRange = m_Radius * 30.0f;
    crowd->updateAgentParameters(m_CrowdIndex, &params);
    // PreStep compares against this. If the agent was braking inside its stopping distance, the
    // full speed just sent differs from the wanted zero and PreStep sends the zero again.
    m_AppliedSpeed = params.maxSpeed;
}

void NavMeshAgent::PlaceOnMesh(NavigationSystem& system) {
    // Gives up any crowd slot already held before a new one is taken, so one agent never keeps
    // two.
    LeaveCrowd(true);
    m_System = &system;
    const Vector3 position = transform().position();
    m_NextPosition = position;
    // Recorded even if joining the crowd fails, so PreStep tries again only after the object has
    // moved from here.
    m_WrittenPosition = position;
    m_CrowdIndex = system.AddToCrowd(*this, position);
    m_RemainingStep = 0;
    m_TailStep = 0;
    // A destination outlives the old crowd slot and is requested again for the new one. Warp
    // clears it beforehand to prevent this.
    if (m_CrowdIndex >= 0 && m_HasDestination) {
        RequestTarget(m_Destination);
    }
}

void NavMeshAgent::LeaveCrowd(bool removeFromCrowd) {
    if (m_CrowdIndex >= 0 && removeFromCrowd && m_System) {
        // Must come before the removal: nextPosition() reads the crowd while the index is valid
        // and falls back to this copy afterwards. When removeFromCrowd is false the crowd is not
        // touched and only the index is dropped.
        m_NextPosition = nextPosition();
        m_System->RemoveFromCrowd(m_CrowdIndex);
    }
    m_CrowdIndex = -1;
}

// The caller must already hold a valid crowd index. The target is snapped to the nearest polygon
// within the query extents, and the request fails if there is none. Success means the crowd
// accepted the request, not that a path exists yet.
bool NavMeshAgent::RequestTarget(Vector3 target) {
    if (!NavMeshData::Usable(target)) {
        return false;
    }
    NavMeshData& mesh = m_System->mesh();
    dtCrowd* crowd = m_System->crowd();
    dtPolyRef ref = 0;
    Vector3 nearest;
    const Vector3 extents = mesh.queryExtents();
    // Detour reports success with a zero reference when the search box holds no polygon, so both
    // results are tested.
    if (dtStatusFailed(
            mesh.detourQuery()->findNearestPoly(&target.x, &extents.x, crowd->getFilter(0), &ref, &nearest.x)) ||
        ref == 0) {
        return false;
    }
    return crowd->requestMoveTarget(m_CrowdIndex, ref, &nearest.x);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (m_CrowdIndex < 0) {
        Log::Warning("NavMeshAgent on \"" + name() + "\": SetDestination needs an active agent on the navigation mesh");
        return false;
    }
    // A refused target leaves the earlier destination and its path as they were.
    if (!RequestTarget(target)) {
        return false;
    }
    // Keeps the caller's point rather than the snapped one, so a later placement searches for the
    // nearest polygon afresh.
    m_Destination = target;
    m_HasDestination = true;
    return true;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    // The path holds polygon references, so one calculated on a different mesh version is refused.
    if (m_CrowdIndex < 0 || path.m_Status == NavMeshPathStatus::PathInvalid || path.m_Polygons.empty() ||
        path.m_Corners.empty() || path.m_MeshVersion != m_System->mesh().version()) {
        return false;
    }
    dtCrowdAgent* agent = m_System->crowd()->getEditableAgent(m_CrowdIndex);
    const Vector3 end = path.m_Corners.back();
    m_Destination = end;
    m_HasDestination = true;
    // The agent may have moved on since the path was calculated: follow it from the polygon it stands on.
    const dtPolyRef here = agent->corridor.getFirstPoly();
    // The full size stands for "not found". On a path A, B, C, D with the agent standing on C,
    // `from` becomes 2 and the corridor receives C and D.
    size_t from = path.m_Polygons.size();
    for (size_t i = 0; i < path.m_Polygons.size(); ++i) {
        if (path.m_Polygons[i] == here) {
            from = i;
            break;
        }
    }
    // The agent stands on none of the path's polygons, so the crowd is asked to find its own way
    // to the same end.
    if (from == path.m_Polygons.size()) {
        return m_System->crowd()->requestMoveTarget(m_CrowdIndex, path.m_Polygons.back(), &end.x);
    }
    // Installs the corridor without a search. The fields after it put the agent in the state of
    // one whose path has been found, with no queued request or replan left over from an earlier
    // target.
    agent->corridor.setCorridor(&end.x, path.m_Polygons.data() + from, static_cast<int>(path.m_Polygons.size() - from));
    // Drops the wall segments gathered before, so they are collected again for the new corridor.
    agent->boundary.reset();
    agent->partial = path.m_Status == NavMeshPathStatus::PathPartial;
    agent->targetState = DT_CROWDAGENT_TARGET_VALID;
    agent->targetRef = path.m_Polygons.back();
    dtVcopy(agent->targetPos, &end.x);
    agent->targetPathqRef = DT_PATHQ_INVALID;
    agent->targetReplan = false;
    agent->targetReplanTime = 0.0f;
    agent->topologyOptTime = 0.0f;
    m_RemainingStep = 0;
    m_TailStep = 0;
    // The agent's corner list still describes the old path until the crowd steps, so
    // remainingDistance() must walk the new corridor; PostStep clears the mark.
    m_CornersStale = true;
    return true;
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
    NavigationSystem& system = gameObject().engine().System<NavigationSystem>();
    // Starts from the simulated position and allows all areas. The agent's own path is untouched;
    // pass the result to SetPath to follow it.
    return system.mesh().CalculatePath(nextPosition(), target, NavArea::ALL_AREAS, path);
}

void NavMeshAgent::ResetPath() {
    // Cleared even off the mesh, so a later PlaceOnMesh does not bring the old target back.
    m_HasDestination = false;
    if (m_CrowdIndex >= 0) {
        m_System->crowd()->resetMoveTarget(m_CrowdIndex);
    }
}

bool NavMeshAgent::pathPending() const {
    if (m_CrowdIndex < 0) {
        return false;
    }
    // These three states span the time from an accepted request until the crowd has an answer.
    const unsigned char state = m_System->crowd()->getAgent(m_CrowdIndex)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
    if (m_CrowdIndex < 0) {
        return false;
    }
    const dtCrowdAgent* agent = m_System->crowd()->getAgent(m_CrowdIndex);
    return agent->targetState == DT_CROWDAGENT_TARGET_VALID && agent->corridor.getPathCount() > 0;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) {
        return NavMeshPathStatus::PathInvalid;
    }
    // A partial path leads only as close to the target as the search could get.
    return m_System->crowd()->getAgent(m_CrowdIndex)->partial ? NavMeshPathStatus::PathPartial
                                                              : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) {
        // Infinity also covers a path still being searched for, so a comparison with a small
        // distance does not read as arrived.
        return Mathf::Infinity;
    }
    // Creatures ask every frame; the answer only changes when the crowd steps or the path is changed here.
    const uint64_t step = m_System->step();
    if (m_RemainingStep == step) {
        return m_Remaining;
    }
    dtCrowdAgent* agent = m_System->crowd()->getEditableAgent(m_CrowdIndex);
    const Vector3 here = FromFloats(agent->npos);
    const int known = agent->ncorners;
    if (!m_CornersStale && known > 0 && (agent->cornerFlags[known - 1] & DT_STRAIGHTPATH_END)) {
        // The crowd's next corners reach the end: exact, and cheap.
        m_Remaining = LengthThrough(here, agent->cornerVerts, known);
    } else if (!m_CornersStale && m_TailStep != 0 && step - m_TailStep < kTailRefreshSteps) {
        // Far from the end the whole corridor is walked only every few steps; in between, what was left minus
        // the ground covered since, which can only read long, never as arrived too early.
        m_Remaining =
            Mathf::Max(m_Tail - Vector3::Distance(here, m_TailAt), LengthThrough(here, agent->cornerVerts, known));
    } else {
        float corners[kRemainingCorners * 3];
        unsigned char flags[kRemainingCorners];
        dtPolyRef polys[kRemainingCorners];
        // Reads the bends from the corridor itself, so it is right even while the agent's own
        // corner list is stale.
        const int count = agent->corridor.findCorners(corners, flags, polys, kRemainingCorners,
                                                      m_System->mesh().detourQuery(), m_System->crowd()->getFilter(0));
        float total = LengthThrough(here, corners, count);
        if (count == 0 || !(flags[count - 1] & DT_STRAIGHTPATH_END)) {
            // Still more bends than counted: the rest is at least the straight line to the end.
            total += Vector3::Distance(count > 0 ? FromFloats(&corners[(count - 1) * 3]) : here,
                                       FromFloats(agent->corridor.getTarget()));
        }
        m_Remaining = total;
        // Baseline for later steps. If 40 is measured at step 100 and the agent is 3 units away at
        // step 103, the answer is 37, or the length through the known corners if that is greater.
        // At step 108 the difference is no longer below 8 and the corridor is walked again.
        m_Tail = total;
        m_TailAt = here;
        m_TailStep = step;
    }
    m_RemainingStep = step;
    return m_Remaining;
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (m_CrowdIndex < 0) {
        return nextPosition();
    }
    const dtCrowdAgent* agent = m_System->crowd()->getAgent(m_CrowdIndex);
    // Without corners this is the agent's own position, so a direction taken from it is zero.
    return agent->ncorners > 0 ? FromFloats(agent->cornerVerts) : FromFloats(agent->npos);
}

bool NavMeshAgent::isOnNavMesh() const {
    // False as well while the agent crosses an off-mesh connection, when it still holds its crowd
    // slot.
    return m_CrowdIndex >= 0 && m_System->crowd()->getAgent(m_CrowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (!isActiveAndEnabled()) {
        return false;
    }
    NavigationSystem& system = gameObject().engine().System<NavigationSystem>();
    NavMeshData& mesh = system.mesh();
    // All checks come before any change, so a refused warp leaves the object, the crowd slot and
    // the destination as they were.
    if (mesh.empty() || !NavMeshData::Usable(position)) {
        return false;
    }
    dtPolyRef ref = 0;
    Vector3 nearest;
    const Vector3 extents = mesh.queryExtents();
    if (dtStatusFailed(mesh.detourQuery()->findNearestPoly(&position.x, &extents.x, &mesh.FilterFor(NavArea::ALL_AREAS),
                                                           &ref, &nearest.x)) ||
        ref == 0) {
        return false;
    }
    m_HasDestination = false;
    // Must precede PlaceOnMesh, which takes its position from the transform.
    transform().SetPosition(nearest);
    PlaceOnMesh(system);
    return m_CrowdIndex >= 0;
}

Vector3 NavMeshAgent::velocity() const {
    return m_CrowdIndex >= 0 ? FromFloats(m_System->crowd()->getAgent(m_CrowdIndex)->vel) : Vector3::zero();
}

Vector3 NavMeshAgent::desiredVelocity() const {
    // The velocity wanted for following the path, before avoidance and acceleration limits shape
    // the actual one.
    return m_CrowdIndex >= 0 ? FromFloats(m_System->crowd()->getAgent(m_CrowdIndex)->dvel) : Vector3::zero();
}

Vector3 NavMeshAgent::nextPosition() const {
    return m_CrowdIndex >= 0 ? FromFloats(m_System->crowd()->getAgent(m_CrowdIndex)->npos) : m_NextPosition;
}

void NavMeshAgent::SetNextPosition(Vector3 position) {
    if (m_CrowdIndex < 0) {
        m_NextPosition = position;
        return;
    }
    if (!NavMeshData::Usable(position)) {
        return;
    }
    dtCrowdAgent* agent = m_System->crowd()->getEditableAgent(m_CrowdIndex);
    // Only a walking agent can be moved through its corridor; in other states the call changes
    // nothing.
    if (agent->state != DT_CROWDAGENT_STATE_WALKING) {
        return;
    }
    // The corridor moves along the mesh surface, so a wall can stop it short of the requested
    // point. Copying its position back keeps the agent and its corridor at the same place.
    agent->corridor.movePosition(&position.x, m_System->mesh().detourQuery(), m_System->crowd()->getFilter(0));
    dtVcopy(agent->npos, agent->corridor.getPos());
    agent->boundary.reset();
    m_RemainingStep = 0;
    m_TailStep = 0;
    m_CornersStale = true;
}

void NavMeshAgent::PreStep() {
    if (m_CrowdIndex < 0) {
        // Off the mesh: try again once something has moved the object.
        const Vector3 position = transform().position();
        // The position recorded by the last attempt blocks a retry on every step while the object
        // stays where placement failed.
        if (!(position == m_WrittenPosition) && m_System) {
            PlaceOnMesh(*m_System);
        }
        return;
    }
    if (m_UpdatePosition) {
        const Vector3 position = transform().position();
        // Under a parent the position read back may differ from the one written in the last bits.
        if ((position - m_WrittenPosition).sqrMagnitude() > 1e-8f) {
            SetNextPosition(position);
        }
    }
    // Braking has two causes: an explicit stop, or a known path end within the stopping distance.
    // The second is judged anew each step, so a farther target releases it.
    bool braking = m_IsStopped;
    bool arriving = false;
    if (hasPath()) {
        const dtCrowdAgent* agent = m_System->crowd()->getAgent(m_CrowdIndex);
        // Only the next few corners are known cheaply; the end must be among them to be near.
        const int known = agent->ncorners;
        if (known > 0 && (agent->cornerFlags[known - 1] & DT_STRAIGHTPATH_END)) {
            // With a radius of 0.5, arriving starts at 1 unit from the end, measured through the
            // corners and not straight across.
            const float left = LengthThrough(FromFloats(agent->npos), agent->cornerVerts, known);
            braking = braking || (m_StoppingDistance > 0.0f && left <= m_StoppingDistance);
            // On the last stretch the way is clear by the mesh itself; avoiding the mesh's edges as well would
            // hold the agent off an end that lies on one.
            arriving = left <= m_Radius * 2.0f;
        }
    }
    const float wanted = braking ? 0.0f : m_Speed;
    // Parameters are sent only on a change. Exact comparison works because the applied speed is a
    // copy of an earlier wanted value.
    if (wanted != m_AppliedSpeed || arriving != m_Arriving) {
        dtCrowd* crowd = m_System->crowd();
        dtCrowdAgentParams params = crowd->getAgent(m_CrowdIndex)->params;
        params.maxSpeed = wanted;
        // Only the obstacle avoidance bit changes, and it is switched back on when the agent is no
        // longer arriving.
        params.updateFlags = arriving ? (params.updateFlags & ~DT_CROWD_OBSTACLE_AVOIDANCE)
                                      : (params.updateFlags | DT_CROWD_OBSTACLE_AVOIDANCE);
        crowd->updateAgentParameters(m_CrowdIndex, &params);
        m_AppliedSpeed = wanted;
        m_Arriving = arriving;
    }
}

void NavMeshAgent::PostStep(float deltaTime) {
    if (m_CrowdIndex < 0) {
        return;
    }
    const dtCrowdAgent* agent = m_System->crowd()->getAgent(m_CrowdIndex);
    // The step has refreshed the crowd's corner list, so remainingDistance() may use it again.
    m_CornersStale = false;
    if (m_UpdatePosition) {
        // Remembering what is written lets the next PreStep tell this move from one made by other
        // code.
        m_WrittenPosition = FromFloats(agent->npos);
        transform().SetPosition(m_WrittenPosition);
    }
    if (m_UpdateRotation) {
        // Dropping the vertical part keeps the body upright on slopes. The limit below is a
        // squared speed: 0.04 means 0.2.
        const Vector3 flat(agent->vel[0], 0.0f, agent->vel[2]);
        // Below a walking pace the crowd's last nudges at arrival would spin the body round.
        if (flat.sqrMagnitude() > 0.04f) {
            Transform& t = transform();
            // Angular speed is in degrees per unit of deltaTime: 120 over a step of 0.02 turns the
            // body by at most 2.4 degrees.
            t.SetRotation(
                Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat), m_AngularSpeed * deltaTime));
        }
    }
}

} // namespace kindling
