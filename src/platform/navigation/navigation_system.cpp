/*
 * Keeps the navigation mesh, the Detour crowd that moves over it and the list of registered agents
 * in step. Bake replaces the mesh, makes a crowd on it and places the agents; after that
 * BeginFrame takes in finished rebuilds and AfterUpdate steps the crowd. The crowd refers to the
 * mesh it was made with, so it is always dropped before that mesh is cleared. Rebuilds run one at
 * a time, and m_RefreshAgain remembers that the scene changed during one.
 */
#include "platform/navigation/navigation_system.h"

#include "platform/engine/engine.h"
#include "platform/navigation/nav_mesh_agent.h"

#include <DetourCrowd.h>

#include <algorithm>

namespace kindling {

void NavigationSystem::CrowdFree::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}

NavigationSystem::NavigationSystem(Engine& engine) : m_Engine(engine) {}

NavigationSystem::~NavigationSystem() {
    // A running rebuild touches nothing here; the mesh joins it as it goes.
    for (NavMeshAgent* agent : m_Agents) {
        agent->LeaveCrowd(false);
        agent->m_System = nullptr;
    }
}

bool NavigationSystem::Bake(const NavMeshSource& sources, const NavMeshBuildSettings& settings,
                            std::string_view where) {
    // If the bake below fails there is no crowd, and AddToCrowd answers -1 until a later bake
    // succeeds.
    Clear();
    m_Where = where;
    if (!m_Mesh.Bake(sources, settings, where)) {
        return false;
    }
    // A capacity that grew during an earlier bake is kept, so the crowd need not grow again.
    MakeCrowd(std::max(m_CrowdCapacity, INITIAL_CROWD_CAPACITY));
    PlaceAllAgents();
    return true;
}

void NavigationSystem::Clear() {
    for (NavMeshAgent* agent : m_Agents) {
        agent->LeaveCrowd(false);
    }
    // Agents have left by now, while their crowd indices still meant something, and the mesh goes
    // last because the crowd refers to it.
    m_Crowd.reset();
    m_RefreshAgain = false;
    m_Mesh.Clear();
}

// Agents leave the old crowd first, since their indices belong to it. Nobody is placed in the new
// one here; that is left to the caller. On failure m_Crowd stays null, which the other methods
// check for.
void NavigationSystem::MakeCrowd(int capacity) {
    for (NavMeshAgent* agent : m_Agents) {
        agent->LeaveCrowd(false);
    }
    m_CrowdCapacity = capacity;
    m_Crowd.reset(dtAllocCrowd());
    const float maxRadius = std::max(m_Mesh.settings().agentRadius, 0.5f);
    if (!m_Crowd || !m_Crowd->init(capacity, maxRadius, m_Mesh.detourMesh())) {
        Log::Error(m_Where + ": navigation: could not set up agents for " + std::to_string(capacity));
        m_Crowd.reset();
        return;
    }
    // Medium quality avoidance: enough to steer round one another, cheap enough for a busy city.
    dtObstacleAvoidanceParams avoidance = *m_Crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    // Slot 0 is the one AddToCrowd chooses with obstacleAvoidanceType; values not set above stay
    // as the crowd had them.
    m_Crowd->setObstacleAvoidanceParams(0, &avoidance);
}

void NavigationSystem::PlaceAllAgents() {
    for (size_t i = 0; i < m_Agents.size(); ++i) {
        m_Agents[i]->PlaceOnMesh(*this);
    }
}

bool NavigationSystem::RequestRefresh() {
    if (m_Mesh.empty() || !m_Mesh.settings().refreshAfterBuilding || !m_Collect) {
        return false;
    }
    // Counts accepted requests, not rebuilds: three requests during one running rebuild add three
    // here but lead to a single further rebuild.
    ++m_RefreshCount;
    if (m_Mesh.rebuilding()) {
        // The running rebuild read the scene before this change: one more follows it.
        m_RefreshAgain = true;
    } else {
        StartRebuild();
    }
    return true;
}

void NavigationSystem::StartRebuild() {
    // Cleared before collecting, because the scene read below already holds every change asked for
    // so far.
    m_RefreshAgain = false;
    // Collected here, on the main thread; the worker gets the copy and nothing of the scene.
    NavMeshSource source;
    m_Collect(source);
    m_Mesh.StartRebuild(std::move(source));
}

int NavigationSystem::FinishRefresh() {
    int swapped = m_Mesh.FinishRebuild(true);
    // One more round is enough, as it collects the scene as it stands now. The result adds up both
    // rounds.
    if (m_RefreshAgain && !m_Mesh.empty()) {
        StartRebuild();
        swapped += m_Mesh.FinishRebuild(true);
    }
    return swapped;
}

void NavigationSystem::BeginFrame(Engine&) {
    // Between frames: the crowd finds agents whose polygons went with an old tile and puts them back on the mesh.
    m_Mesh.FinishRebuild();
    if (m_RefreshAgain && !m_Mesh.rebuilding() && !m_Mesh.empty()) {
        StartRebuild();
    }
}

void NavigationSystem::Register(NavMeshAgent& agent) {
    // An agent listed twice would be stepped twice a frame. Registering again only places it
    // again.
    if (std::find(m_Agents.begin(), m_Agents.end(), &agent) == m_Agents.end()) {
        m_Agents.push_back(&agent);
    }
    agent.m_System = this;
    agent.PlaceOnMesh(*this);
}

void NavigationSystem::Unregister(NavMeshAgent& agent) {
    agent.LeaveCrowd(true);
    agent.m_System = nullptr;
    const auto it = std::find(m_Agents.begin(), m_Agents.end(), &agent);
    if (it != m_Agents.end()) {
        *it = m_Agents.back();
        // The last agent fills the gap, so the list keeps no order: removing A from A, B, C leaves
        // C, B.
        m_Agents.pop_back();
    }
}

// Returns the agent's index in the crowd, or -1 without a crowd, at an unusable position, off the
// mesh or when growing did not help.
int NavigationSystem::AddToCrowd(NavMeshAgent& agent, Vector3 position) {
    if (!m_Crowd || !NavMeshData::Usable(position)) {
        return -1;
    }
    dtCrowdAgentParams params{};
    params.radius = agent.m_Radius;
    params.height = agent.m_Height;
    params.maxAcceleration = agent.m_Acceleration;
    params.maxSpeed = agent.ParameterSpeed();
    params.collisionQueryRange = agent.m_Radius * 12.0f;
    params.pathOptimizationRange = agent.m_Radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    // Detour reads three floats from this address, so x, y and z must lie next to each other in
    // Vector3.
    int index = m_Crowd->addAgent(&position.x, &params);
    if (index < 0) {
        // Full: a crowd twice the size, with everyone placed again where they stand.
        MakeCrowd(m_CrowdCapacity * 2);
        if (!m_Crowd) {
            return -1;
        }
        for (NavMeshAgent* other : m_Agents) {
            // The agent being added is left out, as it gets its own place just below.
            if (other != &agent) {
                other->PlaceOnMesh(*this);
            }
        }
        index = m_Crowd->addAgent(&position.x, &params);
        if (index < 0) {
            return -1;
        }
    }
    // Detour hands out a slot even when it finds no polygon near the position, so the slot is
    // given back here.
    if (m_Crowd->getAgent(index)->state != DT_CROWDAGENT_STATE_WALKING) {
        m_Crowd->removeAgent(index);
        return -1;
    }
    agent.m_AppliedSpeed = params.maxSpeed;
    agent.m_Arriving = false;
    return index;
}

void NavigationSystem::RemoveFromCrowd(int index) {
    if (m_Crowd && index >= 0) {
        m_Crowd->removeAgent(index);
    }
}

void NavigationSystem::AfterUpdate(Engine& engine) {
    const float dt = engine.time().deltaTime();
    // With no time passed, neither the agents nor the crowd move on.
    if (!m_Crowd || dt <= 0.0f) {
        return;
    }
    // All agents finish PreStep before the crowd moves, and PostStep starts only once it has moved
    // everyone.
    for (size_t i = 0; i < m_Agents.size(); ++i) {
        m_Agents[i]->PreStep();
    }
    m_Crowd->update(dt, nullptr);
    ++m_Step;
    for (size_t i = 0; i < m_Agents.size(); ++i) {
        m_Agents[i]->PostStep(dt);
    }
}

void NavigationSystem::SceneUnloaded(Engine&) {
    Clear();
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask) {
    return Engine::Current().System<NavigationSystem>().mesh().SamplePosition(sourcePosition, hit, maxDistance,
                                                                              areaMask);
}

bool NavMesh::CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path) {
    return Engine::Current().System<NavigationSystem>().mesh().CalculatePath(sourcePosition, targetPosition, areaMask,
                                                                             path);
}

} // namespace kindling
