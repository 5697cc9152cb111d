#include "platform/navigation/navigation_components.h"

#include "platform/data/component_registry.h"
#include "platform/data/field_table.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_destination.h"

namespace kindling {

// The designer fields keep the names the game's data uses. Whether the agent moves and turns its object is not a
// designer field, but a copy made by Instantiate keeps it, as it did before the agent had designer fields.
void NavMeshAgent::DescribeFields(FieldList<Component, NavMeshAgent>& fields) {
    fields.Field("m_Speed", &NavMeshAgent::m_Speed)
        .Field("m_Acceleration", &NavMeshAgent::m_Acceleration)
        .Field("m_AngularSpeed", &NavMeshAgent::m_AngularSpeed)
        .Field("m_StoppingDistance", &NavMeshAgent::m_StoppingDistance)
        .Field("m_Radius", &NavMeshAgent::m_Radius)
        .Field("m_Height", &NavMeshAgent::m_Height)
        .Field("m_UpdatePosition", &NavMeshAgent::m_UpdatePosition)
        .Field("m_UpdateRotation", &NavMeshAgent::m_UpdateRotation);
}

void RegisterNavigationComponents(ComponentRegistry& registry) {
    registry.Register<NavMeshAgent>();
    registry.Register<NavMeshDestination>();
}

} // namespace kindling
