#pragma once

#include "creatures/action.h"
#include "creatures/goal.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/math/vector2.h"
#include "world/sound_player.h"

namespace kindling {

/// Wants the structure in its way gone; more so while the player is in sight.
class DestroyObstacle : public GoalOf<DestroyObstacle> {
public:
    std::string TypeName() const override { return "DestroyObstacle"; }
    void OnStart() override;
    void RecalculatePriority(AIBrain& brain) override;
};

/// Runs to the nearest structure in sight.
class ChaseObstacle : public ActionOf<ChaseObstacle> {
public:
    SoundPlayer m_InitialScreamAudio;
    SoundPlayer m_ScreamingAudio;
    Vector2 m_ScreamInterval{0.7f, 1.2f};
    Ref<Transform> m_Target;
    float m_NextScreamTime = 0.0f;

    std::string TypeName() const override { return "ChaseObstacle"; }
    void OnStart(AIBrain& brain) override;
    bool CanActivate(AIBrain& brain) override;
    void Activate(AIBrain& brain) override;
    void OnUpdate(AIBrain& brain) override;
    bool StillValid(AIBrain& brain) override;
    void OnDeactivation(AIBrain& brain) override;
    bool IsDone(AIBrain& brain) override;
    void ResetValues() override { m_Target = nullptr; }
};

/// Swings at the structure it chased until it is gone.
class AttackObstacle : public ActionOf<AttackObstacle> {
public:
    float m_MinAttackDistance = 1.5f;
    float m_AttackInterval = 0.8f;
    Ref<GameObject> m_Target;
    float m_NextTimeCanAttack = 0.0f;

    std::string TypeName() const override { return "AttackObstacle"; }
    void OnStart(AIBrain& brain) override;
    bool CanActivate(AIBrain& brain) override;
    void Activate(AIBrain& brain) override;
    void OnUpdate(AIBrain& brain) override;
    bool StillValid(AIBrain& brain) override;
    bool IsDone(AIBrain& brain) override;
};

/// Turns the brain's body towards `target` about the vertical axis, a little each frame.
void TurnTowards(AIBrain& brain, Vector3 target);

} // namespace kindling
