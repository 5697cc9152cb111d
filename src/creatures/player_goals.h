/*
 * Declares the goal of killing the player and the chase and attack that serve it. The planner
 * joins the two actions through the state keys set in OnStart, and the target travels from chase
 * to attack through the creature's detection, not through these fields.
 */
#pragma once

#include "creatures/action.h"
#include "creatures/goal.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/vector2.h"
#include "world/sound_player.h"

namespace kindling {

/// Wants the player dead; most while the player is a target.
class KillPlayer : public GoalOf<KillPlayer> {
public:
    std::string TypeName() const override { return "KillPlayer"; }
    void OnStart() override;
    void RecalculatePriority(AIBrain& brain) override;
};

/// Runs to the player it sees.
class Chase : public ActionOf<Chase> {
public:
    SoundPlayer m_InitialScreamAudio;
    SoundPlayer m_ScreamingAudio;
    // Shortest (x) and longest (y) pause in seconds between screams while running.
    Vector2 m_ScreamInterval{0.7f, 1.2f};
    Ref<Transform> m_Target;
    float m_NextScreamTime = 0.0f;

    std::string TypeName() const override { return "Chase"; }
    void OnStart(AIBrain& brain) override;
    bool CanActivate(AIBrain& brain) override;
    void Activate(AIBrain& brain) override;
    void OnUpdate(AIBrain& brain) override;
    bool StillValid(AIBrain& brain) override;
    void OnDeactivation(AIBrain& brain) override;
    bool IsDone(AIBrain& brain) override;
    // Leaves m_NextScreamTime alone, so the pause between screams carries over.
    void ResetValues() override { m_Target = nullptr; }
};

/// Swings at the player it chased while the player stays near.
class Attack : public ActionOf<Attack> {
public:
    float m_MinAttackDistance = 1.5f;
    float m_AttackInterval = 0.8f;
    Ref<GameObject> m_Target;
    // Game time after which the next swing may start; 0 lets the first one start at once.
    float m_NextTimeCanAttack = 0.0f;

    std::string TypeName() const override { return "Attack"; }
    void OnStart(AIBrain& brain) override;
    bool CanActivate(AIBrain& brain) override;
    void Activate(AIBrain& brain) override;
    void OnUpdate(AIBrain& brain) override;
    bool StillValid(AIBrain& brain) override;
};

} // namespace kindling
