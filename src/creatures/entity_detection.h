#pragma once

#include "creatures/state_data.h"
#include "platform/data/layer_mask_field.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layers.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"

#include <vector>

namespace kindling {

class AIBrain;

/// A creature's sight: whether the player and structures are in view, what it remembers of them, and picks among
/// them for the actions. Owned and stepped by the creature's settings component.
///
/// A look costs two sphere searches and one ray per candidate. Looks are m_TargetSearchDelay apart; the first one
/// comes at a random moment within the first delay, so creatures made in the same frame look in different frames
/// and the cost of a frame grows with the number of creatures, not in bursts.
class EntityDetection {
public:
    EntityDetection() = default;

    Ref<GameObject> LastChasedTarget;
    /// Seconds between two looks; 0 switches perception off.
    float m_TargetSearchDelay = 0.0f;
    /// Origin and direction of sight; the creature itself when unset.
    Ref<Transform> m_Eyes;
    int m_ViewAngle = 120;
    int m_ViewRadius = 3;
    /// How far gunshots are heard; read by the patrolling action.
    int m_HearRange = 50;
    LayerMask m_SpotMask;
    LayerMask m_ObstacleMask;
    LayerMask m_SpotMask_Obstacle;
    LayerMask m_ObstacleMask_Obstacle;
    float m_VisualMemoryInSecond = 5.0f;
    float lastSeenPlayer = 0.0f;

    int ViewAngle() const { return m_ViewAngle; }
    int ViewRadius() const { return m_ViewRadius; }
    int HearRange() const { return m_HearRange; }
    const std::vector<Ref<GameObject>>& VisibleTargets() const { return m_VisibleTargets; }
    const std::vector<Ref<GameObject>>& StillInRangeTargets() const { return m_VisibleTargets; }
    const std::vector<Ref<GameObject>>& VisibleObstacles() const { return m_VisibleObstacles; }

    /// The creature's transform, the centre of the searches; done before the first frame.
    void Initialize(Transform& transform);
    /// A look, when one is due: the lists and the world state's "Player in sight" and "Obstacle in sight".
    void Update(AIBrain& brain);
    void Update(StateData& worldState);

    /// Whether the player is a target; refreshes the last-seen time unless a structure hides a target that has
    /// been out of mind longer than the memory lasts.
    bool HasTarget();
    bool HasObstacle() const { return !m_VisibleObstacles.empty(); }
    bool HasVisibleTarget() const { return !m_VisibleTargets.empty(); }
    bool HasVisibleObstacle() const { return !m_VisibleObstacles.empty(); }
    /// A random visible target or structure; none when the list is empty.
    Transform* GetRandomTarget() const;
    Transform* GetRandomObstacle() const;
    /// The visible structure nearest the eyes, or none.
    Transform* GetNearestObstacle() const;

    std::vector<Ref<GameObject>> GetVisibleTargets();
    std::vector<Ref<GameObject>> GetVisibleObtacles();
    const std::vector<Collider*>& GetCollidersInRange();
    const std::vector<Collider*>& GetCollidersInRange_Obstacle();

    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_TargetSearchDelay", &EntityDetection::m_TargetSearchDelay)
            .Field("m_Eyes", &EntityDetection::m_Eyes)
            .Field("m_ViewAngle", &EntityDetection::m_ViewAngle)
            .Field("m_ViewRadius", &EntityDetection::m_ViewRadius)
            .Field("m_HearRange", &EntityDetection::m_HearRange)
            .Field("m_SpotMask", &EntityDetection::m_SpotMask)
            .Field("m_ObstacleMask", &EntityDetection::m_ObstacleMask)
            .Field("m_SpotMask_Obstacle", &EntityDetection::m_SpotMask_Obstacle)
            .Field("m_ObstacleMask_Obstacle", &EntityDetection::m_ObstacleMask_Obstacle)
            .Field("m_VisualMemoryInSecond", &EntityDetection::m_VisualMemoryInSecond);
    }

private:
    Vector3 EyesPosition() const;
    Vector3 EyesForward() const;
    /// In the view cone: the angle to `direction` below half the view angle, halved in whole degrees.
    bool InViewCone(Vector3 direction) const;
    /// A ray from the eyes to `point` meets something on `mask` before reaching it (the target itself aside).
    bool Blocked(Vector3 point, LayerMask mask, const GameObject* target) const;

    std::vector<Ref<GameObject>> m_VisibleTargets;
    std::vector<Ref<GameObject>> m_TargetInMemory;
    std::vector<Ref<GameObject>> m_VisibleObstacles;
    std::vector<Ref<GameObject>> m_ObstacleInMemory;
    Ref<Transform> m_Transform;
    float m_LastTargetFindTime = 0.0f;
    std::vector<Collider*> m_Colliders;
};

} // namespace kindling
