#pragma once

#include "events/ai_event_handler.h"
#include "events/entity_behaviour.h"

namespace kindling {

/// Base of the components of planner-driven creatures.
class AIBehaviour : public EntityBehaviour {
public:
    AIBehaviour() = default;

    /// The creature hub on this object or above it; none when there is none.
    AIEventHandler* AI() { return FindHub(*this, m_AI); }

protected:
    Ref<AIEventHandler> m_AI;
};

} // namespace kindling
