/*
 * Sends an agent to a designer-chosen point once, in Start, and then watches in Update until it
 * arrives. Update acts only if the agent accepted the request.
 */
#include "platform/navigation/nav_mesh_destination.h"

#include "platform/data/field_table.h"
#include "platform/engine/engine.h"
#include "platform/navigation/nav_mesh_agent.h"

#include <algorithm>

namespace kindling {

void NavMeshDestination::DescribeFields(FieldList<Component, NavMeshDestination>& fields) {
    fields.Field("m_Destination", &NavMeshDestination::m_Destination).Field("m_Target", &NavMeshDestination::m_Target);
}

void NavMeshDestination::Start() {
    m_Agent = gameObject().GetComponent<NavMeshAgent>();
    if (!m_Agent) {
        Log::Warning("NavMeshDestination on \"" + gameObject().name() + "\": there is no NavMeshAgent to send.");
        return;
    }
    // Read once: a target that moves later is not followed.
    const Vector3 point = m_Target ? m_Target->transform().position() : m_Destination;
    m_Asked = m_Agent->SetDestination(point);
    if (!m_Asked) {
        Log::Warning("NavMeshDestination on \"" + gameObject().name() + "\": " + point.ToString() +
                     " cannot be reached from " + transform().position().ToString() + " (off the navigation mesh).");
    }
}

void NavMeshDestination::Update() {
    // The remaining distance is consulted only when no path is pending.
    if (!m_Asked || m_Arrived || !m_Agent || m_Agent->pathPending()) {
        return;
    }
    // The floor lets a stopping distance of 0 count as arrived within 0.1; 0.5 stays 0.5.
    if (m_Agent->remainingDistance() <= std::max(m_Agent->stoppingDistance(), 0.1f)) {
        m_Arrived = true;
        Log::Info("\"" + gameObject().name() + "\" arrived at " + transform().position().ToString());
    }
}

} // namespace kindling
