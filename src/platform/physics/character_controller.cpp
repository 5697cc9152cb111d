/*
 * Moves an upright capsule through the world by sweeps instead of forces. Move syncs the
 * transforms, pushes the capsule out of overlaps, and lets RunMove go up, across (Slide) and down;
 * if a step up ends on ground that cannot be walked on, the run is repeated without the step.
 * PlaceAt then writes the result back. Contacts gather in m_Hits along the way and reach the
 * listeners only after the object stands at its new place.
 */
#include "platform/physics/character_controller.h"

#include "platform/engine/engine.h"
#include "platform/math/mathf.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace kindling {

namespace {

// What is left of a move after this many slides is dropped, which bounds the work in a tight
// corner.
constexpr int MAX_SLIDES = 4;
constexpr int MAX_DEPENETRATION_STEPS = 4;

} // namespace

Rigidbody* ControllerColliderHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

GameObject* ControllerColliderHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

void CharacterController::SetHeight(float height) {
    m_Height = std::max(height, 0.0f);
    ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
    m_Radius = std::max(radius, 0.001f);
    ShapeChanged();
}

void CharacterController::SetCenter(Vector3 center) {
    m_Center = center;
    ShapeChanged();
}

void CharacterController::SetSlopeLimit(float degrees) {
    // Unlike height, radius and centre, the settings from here on only steer Move, so the shape
    // need not be rebuilt.
    m_SlopeLimit = std::clamp(degrees, 0.0f, 180.0f);
}
void CharacterController::SetStepOffset(float offset) {
    m_StepOffset = std::max(offset, 0.0f);
}
void CharacterController::SetSkinWidth(float width) {
    m_SkinWidth = std::max(width, 0.0001f);
}
void CharacterController::SetMinMoveDistance(float distance) {
    m_MinMoveDistance = std::max(distance, 0.0f);
}

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(Vector3, Vector3& offset, Quaternion&) {
    // The capsule stays upright and unscaled whatever the transform says.
    offset = m_Center;
    // Height 1.8 and radius 0.3 leave a cylinder of 1.2; a height below twice the radius leaves a
    // sphere.
    const float radius = std::max(m_Radius, 0.001f);
    return std::make_unique<btCapsuleShape>(radius, std::max(m_Height - 2.0f * radius, 0.0f));
}

bool CharacterController::Cast(Vector3 from, Vector3 direction, float distance, Sweep& hit) {
    RaycastHit found;
    // Needs m_World and a convex m_Shape; Move checks that both exist before it gets here, and
    // CreateShape makes a capsule.
    const auto& shape = static_cast<const btConvexShape&>(*m_Shape);
    if (!m_World->Sweep(shape, from, Quaternion::identity(), direction, distance,
                        m_World->CollisionMaskOf(gameObject().layer()), false, this, found)) {
        return false;
    }
    hit.distance = found.distance;
    hit.point = found.point;
    hit.normal = found.normal;
    hit.collider = found.collider.get();
    return true;
}

Vector3 CharacterController::Depenetrate(Vector3 position) {
    struct Push : btCollisionWorld::ContactResultCallback {
        const CharacterController* self;
        const PhysicsWorld* world;
        btVector3 push{0.0f, 0.0f, 0.0f};
        btScalar deepest = 0.0f;

        Push(const CharacterController* self_, const PhysicsWorld* world_) : self(self_), world(world_) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Touching or sinking in by less than a tenth of a millimetre does not count, so
            // resting contact causes no push.
            if (cp.getDistance() >= -1e-4f) {
                return 0.0f;
            }
            const bool selfFirst = w0->getCollisionObject() == self->m_Object.get();
            const Collider* other = PhysicsWorld::ColliderOf(
                selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(), selfFirst ? index1 : index0);
            if (!PhysicsWorld::Accepts(other, world->CollisionMaskOf(self->gameObject().layer()), false, self) ||
                world->IgnoresMover(*self, *other)) {
                return 0.0f;
            }
            // Only the deepest contact is kept. Adding up several contacts with one wall would
            // push too far; a second wall gets its turn in the next pass.
            if (-cp.getDistance() > deepest) {
                deepest = -cp.getDistance();
                // Bullet's normal points from the second object towards the first, so it is
                // reversed when the controller is the second.
                push = (selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * deepest;
            }
            return 0.0f;
        }
    };
    // Each pass tests again from the corrected position and ends early once nothing overlaps. If
    // the passes run out, the last position is used even if some overlap remains.
    for (int i = 0; i < MAX_DEPENETRATION_STEPS && m_Object; ++i) {
        m_Object->setWorldTransform(ToBt(position, Quaternion::identity()));
        Push callback(this, m_World);
        m_World->bulletWorld().contactTest(m_Object.get(), callback);
        if (callback.deepest <= 0.0f) {
            break;
        }
        position += FromBt(callback.push);
    }
    return position;
}

bool CharacterController::Walkable(const Sweep& hit, Vector3 capsuleCentre) {
    // The small slack lets a slope exactly at the limit pass despite rounding: 45 degrees gives
    // 0.7071 - 0.0001 = 0.7070.
    const float limit = std::cos(m_SlopeLimit * Mathf::Deg2Rad) - 1e-4f;
    if (hit.normal.y >= limit) {
        return true;
    }
    // Resting on the edge of a step, the capsule sees a tilted normal; the top beside the edge decides.
    Vector3 away = hit.point - capsuleCentre;
    away.y = 0.0f;
    // The contact is straight below or above the centre, so there is no edge to look beyond and
    // the normal already seen stands.
    if (away.sqrMagnitude() < 1e-8f) {
        return false;
    }
    RaycastHit below;
    // Starts 2 cm past the edge and 5 cm above it; the 10 cm ray finds a top within 5 cm above or
    // below the contact.
    const Vector3 probe = hit.point + away.normalized() * 0.02f + Vector3::up() * 0.05f;
    if (!m_World->Raycast(probe, Vector3::down(), below, 0.1f, m_World->CollisionMaskOf(gameObject().layer()),
                          QueryTriggerInteraction::Ignore)) {
        return false;
    }
    return below.collider.get() != this && below.normal.y >= limit;
}

void CharacterController::Record(const Sweep& hit, Vector3 direction, float length) {
    ControllerColliderHit h;
    h.controller = this;
    h.collider = hit.collider;
    h.point = hit.point;
    h.normal = hit.normal;
    h.moveDirection = direction;
    h.moveLength = length;
    m_Hits.push_back(h);
}

Vector3 CharacterController::Slide(Vector3 position, Vector3 motion, float stepBase, int& flags) {
    const float limit = std::cos(m_SlopeLimit * Mathf::Deg2Rad) - 1e-4f;
    Vector3 remaining = motion;
    for (int i = 0; i < MAX_SLIDES && remaining.sqrMagnitude() > 1e-12f; ++i) {
        const float length = remaining.magnitude();
        const Vector3 direction = remaining / length;
        Sweep hit;
        // Looks one skin width further than the move, so that a surface just beyond its end still
        // keeps its distance.
        if (!Cast(position, direction, length + m_SkinWidth, hit)) {
            position += remaining;
            break;
        }
        // Keep the skin width measured across the surface, not along the move.
        const float approach = std::max(-Vector3::Dot(direction, hit.normal), 0.1f);
        // Meeting a wall at 60 degrees from its normal gives approach 0.5, so a skin of 0.08 means
        // stopping 0.16 short along the move. The floor of 0.1 limits this to ten skin widths.
        const float moved = std::clamp(hit.distance - m_SkinWidth / approach, 0.0f, length);
        position += direction * moved;
        Record(hit, direction, length);
        const Vector3 leftover = remaining * ((length - moved) / length);
        // The round bottom meets a ledge's edge with a gentle normal; only what the step could reach is walked on.
        const bool withinStep = hit.point.y - stepBase <= m_StepOffset + 1e-3f;
        if (hit.normal.y >= limit && withinStep) {
            remaining = Vector3::ProjectOnPlane(leftover, hit.normal); // walk up what can be walked on
            continue;
        }
        flags |= static_cast<int>(CollisionFlags::Sides);
        // Too steep to climb: it acts as an upright wall.
        Vector3 wall{hit.normal.x, 0.0f, hit.normal.z};
        // The normal is vertical, so there is no sideways direction to slide along and the move
        // ends here.
        if (wall.sqrMagnitude() < 1e-8f) {
            break;
        }
        wall.Normalize();
        remaining = Vector3::ProjectOnPlane(leftover, wall);
        // A slope walked on earlier in this loop may have turned the move upward; that climb is
        // not carried on along a wall.
        if (motion.y <= 0.0f && remaining.y > 0.0f) {
            remaining.y = 0.0f;
        }
    }
    return position;
}

Vector3 CharacterController::RunMove(Vector3 start, Vector3 motion, bool allowStep, int& flags, bool& steepLanding) {
    Vector3 position = start;
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const Vector3 across{motion.x, 0.0f, motion.z};
    // Stepping needs ground from the last move, a sideways part and no upward motion, so `rise`
    // and `step` are never both above zero.
    const float step = allowStep && m_Grounded && motion.y <= 0.0f && across.sqrMagnitude() > 0.0f ? m_StepOffset : 0;

    float stepUsed = 0.0f;
    if (rise + step > 0.0f) {
        const float up = rise + step;
        float moved = up;
        Sweep hit;
        if (Cast(position, Vector3::up(), up + m_SkinWidth, hit)) {
            moved = std::clamp(hit.distance - m_SkinWidth, 0.0f, up);
            // A ceiling met while merely lifting for a step is not reported; only a real upward
            // motion sets Above.
            if (rise > 0.0f) {
                flags |= static_cast<int>(CollisionFlags::Above);
                Record(hit, Vector3::up(), up);
            }
        }
        position += Vector3::up() * moved;
        // The lift actually gained, which the way down must give back: with a step of 0.3 under a
        // ceiling that allows 0.2, a fall of 0.05 sweeps down 0.25.
        stepUsed = std::clamp(moved - rise, 0.0f, step);
    }

    const float bottom = start.y - m_Height * 0.5f;
    position = Slide(position, across, bottom, flags);

    const float down = fall + stepUsed;
    if (down > 0.0f) {
        Sweep hit;
        if (Cast(position, Vector3::down(), down + m_SkinWidth, hit)) {
            // Judged only after a lift, so the second run without a step cannot report a steep
            // landing again.
            if (stepUsed > 0.0f && (hit.point.y - bottom > m_StepOffset + 1e-3f || !Walkable(hit, position))) {
                steepLanding = true;
            }
            flags |= static_cast<int>(CollisionFlags::Below);
            Record(hit, Vector3::down(), down);
            position += Vector3::down() * std::clamp(hit.distance - m_SkinWidth, 0.0f, down);
        } else {
            position += Vector3::down() * down;
        }
    }
    return position;
}

void CharacterController::PlaceAt(Vector3 capsuleCentre) {
    Transform& t = transform();
    // The centre is subtracted without rotation or scale, matching the offset in CreateShape and
    // the start in Move.
    t.SetPosition(capsuleCentre - m_Center);
    m_SyncedPosition = t.position();
    m_SyncedRotation = t.rotation();
    m_SyncedParent = t.parent();
    m_World->PlaceCollider(*this);
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!m_World || !isActiveAndEnabled()) {
        return CollisionFlags::None;
    }
    m_World->SyncTransforms();
    // Tested after the sync, so that the check sees the shape and object as the sync leaves them.
    if (!m_Shape || !m_Object) {
        return CollisionFlags::None;
    }
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        Log::Error("CharacterController on \"" + gameObject().name() +
                   "\": Move was given a motion that is not finite.");
        return CollisionFlags::None;
    }
    const float dt = gameObject().engine().time().deltaTime();
    const Vector3 start = transform().position() + m_Center;
    // Returns before the flags are touched: m_Flags and m_Grounded keep their values from the last
    // full move, so a tiny motion does not cost the controller its footing.
    if (motion.magnitude() < m_MinMoveDistance) {
        m_Velocity = Vector3::zero();
        return CollisionFlags::None;
    }
    const Vector3 from = Depenetrate(start);
    int flags = 0;
    bool steep = false;
    m_Hits.clear();
    Vector3 end = RunMove(from, motion, true, flags, steep);
    if (steep) {
        flags = 0;
        m_Hits.clear();
        // Starts again from `from`, with the first run's flags and hits discarded, so listeners
        // hear only of the path taken.
        end = RunMove(from, motion, false, flags, steep);
    }
    PlaceAt(end);
    m_Flags = static_cast<CollisionFlags>(flags);
    m_Grounded = HasFlag(m_Flags, CollisionFlags::Below);
    // Measured from before Depenetrate, so the push out of an overlap counts as velocity too.
    m_Velocity = dt > 0.0f ? (end - start) / dt : Vector3::zero();

    if (!m_Hits.empty()) {
        // Listeners are gathered first, so the component list is not being walked while their code
        // runs.
        m_Scratch.clear();
        for (const auto& c : gameObject().components()) {
            if (dynamic_cast<ControllerHitListener*>(c.get())) {
                m_Scratch.push_back(c.get());
            }
        }
        Engine& engine = gameObject().engine();
        for (size_t i = 0; i < m_Hits.size(); ++i) {
            // A copy, because a listener may call Move again, which clears and refills m_Hits; the
            // loops use indices for the same reason.
            const ControllerColliderHit hit = m_Hits[i];
            for (size_t k = 0; k < m_Scratch.size(); ++k) {
                Component* c = m_Scratch[k];
                if (c->alive()) {
                    engine.Guard(*c, "OnControllerColliderHit",
                                 [&] { dynamic_cast<ControllerHitListener*>(c)->OnControllerColliderHit(hit); });
                }
            }
        }
    }
    return m_Flags;
}

} // namespace kindling
