#pragma once

#include "creatures/state_data.h"
#include "platform/math/vector2.h"

#include <memory>
#include <string>

namespace kindling {

class AIBrain;

/// What a creature wants: a target state and a priority that may follow what it perceives. Copied per creature.
class Goal {
public:
    Goal() = default;
    virtual ~Goal() = default;

    float m_Priority = 0.0f;
    Vector2 m_PriorityRange;
    StateData m_GoalState;

    float Priority() const { return m_Priority; }
    const StateData& GoalState() const { return m_GoalState; }
    virtual std::string TypeName() const = 0;
    virtual std::unique_ptr<Goal> Clone() const = 0;

    virtual void OnStart() {}
    virtual void RecalculatePriority(AIBrain&) {}
};

template <typename Derived>
class GoalOf : public Goal {
public:
    std::unique_ptr<Goal> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace kindling
