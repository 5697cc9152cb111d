#pragma once

#include "platform/engine/engine_system.h"
#include "platform/navigation/nav_mesh_data.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class dtCrowd;

namespace kindling {

class NavMeshAgent;

/// The scene's navigation: its baked mesh, the queries on it and the crowd that moves every agent.
///
/// A scene bakes its mesh once when it loads: the scene loader collects the static colliders of the new scene
/// into a NavMeshSource and calls Bake with the scene's "navigation" settings. Agents already enabled are
/// placed on the new mesh; the mesh is dropped when the scene unloads.
///
/// After building pieces are placed, a refresh (RequestRefresh) rebuilds the tiles the changed colliders touch on a
/// worker thread; the new tiles are swapped in at the start of the frame after they are done, and agents walk on
/// the old ones until then. Requests made while a rebuild runs are gathered into one more after it.
///
/// Each frame, after Update, the crowd moves the agents along their paths by the frame's game time (nothing at
/// time scale 0), steering around one another, and writes their objects' positions and rotations.
class NavigationSystem : public EngineSystem {
public:
    /// Agents the crowd takes at first; it grows when more are enabled at once.
    static constexpr int INITIAL_CROWD_CAPACITY = 128;

    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;

    /// Replaces the mesh with one baked from `sources` (see NavMeshData::Bake); `where` names the scene in log
    /// lines. Every enabled agent is placed on the new mesh. False when no mesh came out.
    bool Bake(const NavMeshSource& sources, const NavMeshBuildSettings& settings, std::string_view where = "scene");
    /// Drops the mesh; agents stay, off the mesh.
    void Clear();
    bool hasMesh() const { return !m_Mesh.empty(); }
    NavMeshData& mesh() { return m_Mesh; }

    /// Where the scene's static geometry comes from when the mesh is refreshed.
    void SetSourceCollector(std::function<void(NavMeshSource&)> collect) { m_Collect = std::move(collect); }
    /// Asked for after building pieces are placed or restored. Only when the mesh's settings have
    /// refreshAfterBuilding, it collects the scene's geometry anew and rebuilds the tiles whose input changed, on a
    /// worker thread; otherwise it has no effect. True when a rebuild was started or queued.
    bool RequestRefresh();
    int refreshCount() const { return m_RefreshCount; }
    /// Whether a rebuild is running or queued.
    bool refreshing() const { return m_Mesh.rebuilding() || m_RefreshAgain; }
    /// Waits for the running rebuild and any queued one and swaps their tiles in now, as the next frames would
    /// (for tools, tests and measurements). The number of tiles swapped.
    int FinishRefresh();

    void BeginFrame(Engine& engine) override;
    void AfterUpdate(Engine& engine) override;
    void SceneUnloaded(Engine& engine) override;

    // ---- used by NavMeshAgent ----
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    /// Puts the agent into the crowd at `position`: its crowd slot, or -1 when the position is off the mesh.
    int AddToCrowd(NavMeshAgent& agent, Vector3 position);
    void RemoveFromCrowd(int index);
    dtCrowd* crowd() const { return m_Crowd.get(); }
    /// Counts crowd steps, so that agents can keep what they computed until the next one.
    uint64_t step() const { return m_Step; }

private:
    struct CrowdFree {
        void operator()(dtCrowd* crowd) const;
    };

    void MakeCrowd(int capacity);
    void PlaceAllAgents();
    void StartRebuild();

    Engine& m_Engine;
    NavMeshData m_Mesh;
    std::unique_ptr<dtCrowd, CrowdFree> m_Crowd;
    int m_CrowdCapacity = INITIAL_CROWD_CAPACITY;
    int m_CrowdUsed = 0;
    std::vector<NavMeshAgent*> m_Agents;
    std::function<void(NavMeshSource&)> m_Collect;
    std::string m_Where;
    int m_RefreshCount = 0;
    bool m_RefreshAgain = false;
    uint64_t m_Step = 1;
};

/// Static calls on the current engine's navigation mesh, for code that holds no engine.
struct NavMesh {
    static constexpr int AllAreas = NavArea::ALL_AREAS;
    /// The nearest mesh point within `maxDistance`; false when none is in reach or there is no mesh.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask);
    /// See NavMeshData::CalculatePath; false with an invalid path when there is no mesh.
    static bool CalculatePath(Vector3 sourcePosition, Vector3 targetPosition, int areaMask, NavMeshPath& path);
};

} // namespace kindling
