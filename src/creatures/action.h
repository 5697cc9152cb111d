#pragma once

#include "creatures/state_data.h"

#include <memory>
#include <string>

namespace kindling {

class AIBrain;

enum class ActionRepeatType : int { Single = 0, Repetitive = 1 };

/// One step a creature's planner can chain: preconditions it needs, effects it brings about, and what it does while
/// it runs. Each creature works on its own deep copies (Clone), so no run-time value is shared between creatures.
///
/// The brain calls, per action: OnStart once at set-up; CanActivate then Activate when it becomes the current
/// step; StillValid, OnUpdate and IsDone every frame while active; OnCompletion when done; OnDeactivation whenever it
/// stops before being done (interrupted, invalid, replanned away), which is where it lets go of the animator's gait
/// flags and its listeners.
class Action {
public:
    Action() = default;
    virtual ~Action() = default;

    int m_Priority = 0;
    bool m_IsInterruptable = false;
    ActionRepeatType m_RepeatType = ActionRepeatType::Single;
    bool m_IsActive = false;
    StateData m_Preconditions;
    StateData m_Effects;

    bool IsActive() const { return m_IsActive; }
    /// The type name by which data refers to the action.
    virtual std::string TypeName() const = 0;
    virtual std::unique_ptr<Action> Clone() const = 0;

    virtual void OnStart(AIBrain&) {}
    virtual void OnUpdate(AIBrain&) {}
    /// Unless repetitive, writes the effects into the brain's world state.
    virtual void OnCompletion(AIBrain& brain);
    virtual bool CanActivate(AIBrain&) { return true; }
    virtual bool StillValid(AIBrain&) { return true; }
    virtual void Activate(AIBrain&) {}
    virtual void OnDeactivation(AIBrain&) {}
    virtual bool IsDone(AIBrain&) { return false; }
    virtual void ResetValues() {}
};

/// The Clone of an action type that copies every member.
template <typename Derived>
class ActionOf : public Action {
public:
    std::unique_ptr<Action> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace kindling
