#pragma once

#include "platform/data/designer_fields.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/math/vector3.h"

namespace kindling {

class NavMeshAgent;

/// Sends the NavMeshAgent on its object to a point chosen in designer data when the object starts: the target
/// object's position when one is set, else `m_Destination`. Logs one line when the agent arrives, so that a run
/// shows it.
class NavMeshDestination : public Component {
public:
    Vector3 destination() const { return m_Destination; }
    void SetDestination(Vector3 point) { m_Destination = point; }
    GameObject* target() const { return m_Target.get(); }
    void SetTarget(GameObject* target) { m_Target = target; }
    /// Whether the agent has come within its stopping distance (at least 0.1 m) of the end of its path.
    bool arrived() const { return m_Arrived; }

    void Start() override;
    void Update() override;

    static void DescribeFields(FieldList<Component, NavMeshDestination>& fields);

private:
    Vector3 m_Destination;
    Ref<GameObject> m_Target;

    Ref<NavMeshAgent> m_Agent;
    bool m_Asked = false;
    bool m_Arrived = false;
};

} // namespace kindling
