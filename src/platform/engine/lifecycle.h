#pragma once

#include "platform/engine/component_type.h"

#include <vector>

namespace kindling {

class Component;
class Engine;
class GameObject;

/// Drives the components' lifecycle calls: Awake and OnEnable as components start taking part (held back inside a
/// construction block until the block ends), the pending Start calls, the per-phase lists that Update, LateUpdate
/// and FixedUpdate run over, and OnDisable as components stop taking part. Errors thrown by the calls are caught
/// and logged by the engine at each call.
class Lifecycle {
public:
    explicit Lifecycle(Engine& engine) : m_Engine(engine) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    /// Awake once, then OnEnable if the component is enabled and its object active; it starts next Start phase.
    void Activate(Component& component);
    /// OnDisable, and out of the update phases.
    void Deactivate(Component& component);
    /// The object's active state in the hierarchy is recomputed, for it and below; components follow.
    void RefreshHierarchyActive(GameObject& object);
    /// Out of every update phase (the component is dying or stopped taking part).
    void RemoveFromPhases(Component& component);

    void BeginConstruction() { ++m_ConstructionDepth; }
    /// At the end of the outermost block the components made in it wake, in the order they were made.
    void EndConstruction();

    /// The pending Start calls, including those of components started by them.
    void RunPendingStarts();
    /// One update phase over the components in it. Components that join during the phase run from the next one.
    template <UpdatePhase P>
    void RunPhase();

private:
    void ApplyActiveState(GameObject& object, bool becameActive);
    void AddToPhases(Component& component);
    std::vector<Component*>& Phase(UpdatePhase phase) { return m_Phases[static_cast<size_t>(phase)]; }

    Engine& m_Engine;
    std::vector<Component*> m_PendingStarts;
    /// In the order the components joined; a component that leaves leaves a hole until the list is compacted.
    std::vector<Component*> m_Phases[kUpdatePhaseCount];
    size_t m_PhaseHoles[kUpdatePhaseCount] = {0, 0, 0};
    int m_ConstructionDepth = 0;
    std::vector<Component*> m_Constructed;
};

} // namespace kindling
