/*
 * Works out what a creature sees by narrowing candidates in three stages: a sphere search around
 * the body, a view cone from the eyes, and a ray that must reach the candidate. Initialize has to
 * come first, since Update does nothing without the transform. When a look is due, Update rebuilds
 * the target and structure lists, copies them into memory for the next look and writes two flags
 * into the world state. The pickers at the end read those lists as the last look left them, so an
 * entry may have been destroyed since.
 */
#include "creatures/entity_detection.h"

#include "creatures/ai_brain.h"
#include "creatures/help_strings.h"
#include "events/obstacle_event_handler.h"
#include "events/player_event_handler.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/physics.h"

#include <algorithm>

namespace kindling {
namespace {

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == object; });
}

/// Whether the collider belongs to `target` (its object or one below it).
bool BelongsTo(const Collider& collider, const GameObject* target) {
    // Walks up the parents, so a hit on a child collider, such as a limb, counts as a hit on the
    // target.
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        if (&t->gameObject() == target) {
            return true;
        }
    }
    return false;
}

Transform* PickRandom(const std::vector<Ref<GameObject>>& list) {
    if (list.empty()) {
        return nullptr;
    }
    // The size is passed as the upper bound, which the integer Range leaves out: three entries
    // give an index from 0 to 2. An entry whose object is gone yields null and is not drawn again.
    GameObject* picked = list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))].get();
    return picked ? &picked->transform() : nullptr;
}

} // namespace

void EntityDetection::Initialize(Transform& transform) {
    m_Transform = &transform;
    // Backdates the last look by a random part of the delay. With a delay of 2 s and a draw of
    // 0.5, the first look is due 1.5 s from now.
    m_LastTargetFindTime = Time::time() - Random::Range(0.0f, m_TargetSearchDelay);
}

Vector3 EntityDetection::EyesPosition() const {
    if (const Transform* eyes = m_Eyes.get()) {
        return eyes->position();
    }
    return m_Transform ? m_Transform->position() : Vector3::zero();
}

Vector3 EntityDetection::EyesForward() const {
    if (const Transform* eyes = m_Eyes.get()) {
        return eyes->forward();
    }
    return m_Transform ? m_Transform->forward() : Vector3::forward();
}

bool EntityDetection::InViewCone(Vector3 direction) const {
    // The default 120 allows 60 degrees to either side, and 75 would allow 37. An angle equal to
    // the limit is already outside.
    return Vector3::Angle(EyesForward(), direction) < static_cast<float>(m_ViewAngle / 2);
}

bool EntityDetection::Blocked(Vector3 point, LayerMask mask, const GameObject* target) const {
    const Vector3 eyes = EyesPosition();
    const Vector3 offset = point - eyes;
    const float distance = offset.magnitude();
    // A point at the eyes has no direction to cast along, and the division below would be by zero,
    // so it counts as open.
    if (distance <= 0.0f) {
        return false;
    }
    RaycastHit hit;
    if (!Physics::Raycast(eyes, offset / distance, hit, distance, mask)) {
        return false;
    }
    const Collider* collider = hit.collider.get();
    // Only the hit the ray reports is judged. If it lies on the target the view is clear; a hit
    // without a collider, or a call without a target, counts as blocked.
    return !(collider && target && BelongsTo(*collider, target));
}

void EntityDetection::Update(AIBrain& brain) {
    Update(brain.WorldState());
}

void EntityDetection::Update(StateData& worldState) {
    if (m_TargetSearchDelay == 0.0f || !m_Transform) {
        return;
    }
    const float now = Time::time();
    if (now - m_LastTargetFindTime < m_TargetSearchDelay) {
        return;
    }
    // The search may read m_TargetInMemory, which still holds the previous look's result, so
    // memory must be replaced after it and not before. A target missing from this result is
    // thereby forgotten.
    m_VisibleTargets = GetVisibleTargets();
    m_TargetInMemory = m_VisibleTargets;
    m_LastTargetFindTime = now;
    // HasTarget is more than a query: it can also move lastSeenPlayer forward, which the next
    // look's memory window depends on.
    StateData::OverrideValue(HelpStrings::AI::IS_PLAYER_IN_SIGHT, HasTarget(), worldState);

    m_VisibleObstacles = GetVisibleObtacles();
    m_ObstacleInMemory = m_VisibleObstacles;
    StateData::OverrideValue(HelpStrings::AI::IS_OBSTACLE_IN_SIGHT, !m_VisibleObstacles.empty(), worldState);
}

const std::vector<Collider*>& EntityDetection::GetCollidersInRange() {
    // Both range searches fill the same m_Colliders buffer, so a returned list holds only until
    // the next search of either kind. The sphere is centred on the body, not on the eyes.
    Physics::OverlapSphereNonAlloc(m_Transform ? m_Transform->position() : Vector3::zero(),
                                   static_cast<float>(m_ViewRadius), m_Colliders, m_SpotMask);
    return m_Colliders;
}

const std::vector<Collider*>& EntityDetection::GetCollidersInRange_Obstacle() {
    Physics::OverlapSphereNonAlloc(m_Transform ? m_Transform->position() : Vector3::zero(),
                                   static_cast<float>(m_ViewRadius), m_Colliders, m_SpotMask_Obstacle);
    return m_Colliders;
}

std::vector<Ref<GameObject>> EntityDetection::GetVisibleTargets() {
    std::vector<Ref<GameObject>> result;
    const Vector3 eyes = EyesPosition();
    for (Collider* collider : GetCollidersInRange()) {
        auto* player = collider->GetComponentInParent<PlayerEventHandler>(true);
        // A player with several colliders turns up several times in the search but is listed once.
        if (!player || Contains(result, &player->gameObject())) {
            continue;
        }
        // Aims one unit above the player's origin, for the cone test as well as the ray.
        const Vector3 aim = player->transform().position() + Vector3(0, 1, 0);
        const Vector3 direction = (aim - eyes).normalized();
        if (InViewCone(direction) && !Blocked(aim, m_ObstacleMask, &player->gameObject())) {
            result.emplace_back(&player->gameObject());
        }
    }
    const float now = Time::time();
    if (!result.empty()) {
        lastSeenPlayer = now;
        return result;
    }
    // The window runs from lastSeenPlayer, which both a fresh sighting above and HasTarget can
    // renew.
    if (now < lastSeenPlayer + m_VisualMemoryInSecond) {
        // Remembered targets need no view cone, only range and a clear line.
        std::vector<Ref<GameObject>> kept;
        for (const Ref<GameObject>& remembered : m_TargetInMemory) {
            GameObject* target = remembered.get();
            if (!target) {
                continue;
            }
            const Vector3 position = target->transform().position();
            if (Vector3::Distance(eyes, position) < static_cast<float>(m_ViewRadius) &&
                !Blocked(position, m_ObstacleMask, target)) {
                result.emplace_back(target);
                kept.emplace_back(target);
            }
        }
        m_TargetInMemory = std::move(kept);
    }
    return result;
}

bool EntityDetection::HasTarget() {
    const float now = Time::time();
    if (!m_VisibleTargets.empty()) {
        if (GameObject* first = m_VisibleTargets.front().get()) {
            const Vector3 aim = first->transform().position() + Vector3(0, 1, 0);
            // Only the first target is checked, and both conditions must hold. With a last
            // sighting at 10 s and a memory of 5 s, a hidden target still counts up to 15 s. The
            // early return leaves lastSeenPlayer as it was.
            if (Blocked(aim, m_SpotMask_Obstacle, first) && now > lastSeenPlayer + m_VisualMemoryInSecond) {
                return false;
            }
        }
    }
    lastSeenPlayer = now;
    return !m_VisibleTargets.empty();
}

std::vector<Ref<GameObject>> EntityDetection::GetVisibleObtacles() {
    std::vector<Ref<GameObject>> result;
    const Vector3 eyes = EyesPosition();
    for (Collider* collider : GetCollidersInRange_Obstacle()) {
        auto* obstacle = collider->GetComponentInParent<ObstacleEventHandler>(true);
        if (!obstacle || Contains(result, &obstacle->gameObject())) {
            continue;
        }
        const Vector3 aim = obstacle->transform().position() + Vector3(0, 1, 0);
        const Vector3 direction = (aim - eyes).normalized();
        if (InViewCone(direction) && !Blocked(aim, m_ObstacleMask_Obstacle, &obstacle->gameObject())) {
            result.emplace_back(&obstacle->gameObject());
        }
    }
    if (!result.empty()) {
        return result;
    }
    // Remembered structures need only be in range: unlike remembered targets, they face no ray and
    // no time limit. One therefore stays listed behind the creature's back until it is destroyed,
    // falls out of range or another structure comes into view.
    for (const Ref<GameObject>& remembered : m_ObstacleInMemory) {
        if (GameObject* obstacle = remembered.get();
            obstacle && Vector3::Distance(eyes, obstacle->transform().position()) < static_cast<float>(m_ViewRadius)) {
            result.emplace_back(obstacle);
        }
    }
    return result;
}

Transform* EntityDetection::GetRandomTarget() const {
    return PickRandom(m_VisibleTargets);
}

Transform* EntityDetection::GetRandomObstacle() const {
    return PickRandom(m_VisibleObstacles);
}

Transform* EntityDetection::GetNearestObstacle() const {
    const Vector3 eyes = EyesPosition();
    Transform* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<GameObject>& entry : m_VisibleObstacles) {
        GameObject* obstacle = entry.get();
        if (!obstacle) {
            continue;
        }
        const float distance = Vector3::Distance(eyes, obstacle->transform().position());
        // The first live entry is taken whatever its distance, and a later one must be strictly
        // nearer, so ties keep the earlier.
        if (!best || distance < bestDistance) {
            best = &obstacle->transform();
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace kindling
