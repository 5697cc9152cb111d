#pragma once

#include "platform/physics/collider.h"

#include <vector>

namespace kindling {

class CharacterController;
class Rigidbody;

/// Where a Move touched something: flags that combine.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) & static_cast<int>(b));
}
/// Whether `flags` has any of `which`.
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags which) {
    return (flags & which) != CollisionFlags::None;
}

/// One contact of a Move, as given to the ControllerHitListener components on the controller's object.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    /// The direction of the part of the move that made the contact, and how far that part was to go.
    Vector3 moveDirection;
    float moveLength = 0.0f;

    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
};

/// Implemented by components that want to hear about every contact of their object's character controller.
class ControllerHitListener {
public:
    virtual ~ControllerHitListener() = default;
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

/// An upright capsule moved by displacements with collide-and-slide. It is a collider like any other (queries hit
/// it, triggers see it), but no body pushes it; it never collides with its own capsule.
///
/// Move: lifts by the step offset (only when grounded and not moving up), slides sideways along what it meets
/// (walkable surfaces, no steeper than the slope limit, are climbed; steeper ones act as walls), then comes down
/// by the lift plus any downward part of the move, landing on what is below. A move that would end on a surface
/// too steep after stepping is redone without the step. Nothing snaps it down when the move goes up. The capsule
/// keeps `skinWidth` away from what it touches. Setting the transform's position teleports it.
class CharacterController : public Collider {
public:
    CharacterController() { m_IsController = true; }

    float height() const { return m_Height; }
    void SetHeight(float height);
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    /// The capsule's centre relative to the object's position, in world axes.
    Vector3 center() const { return m_Center; }
    void SetCenter(Vector3 center);
    /// Degrees.
    float slopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees);
    float stepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    float skinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width);
    /// Moves shorter than this leave the controller where it is.
    float minMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance);

    /// Moves by `motion` (metres), returning where it touched. A disabled controller does not move.
    CollisionFlags Move(Vector3 motion);
    /// Whether the last move touched below.
    bool isGrounded() const { return m_Grounded; }
    /// The last move's actual displacement divided by the frame time.
    Vector3 velocity() const { return m_Velocity; }
    CollisionFlags collisionFlags() const { return m_Flags; }

    /// Its designer fields (see the component registry).
    static void DescribeFields(FieldList<Component, CharacterController>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vector3 scale, Vector3& offset, Quaternion& turn) override;

private:
    struct Sweep {
        float distance = 0.0f;
        Vector3 point;
        Vector3 normal;
        Collider* collider = nullptr;
    };

    bool Cast(Vector3 from, Vector3 direction, float distance, Sweep& hit);
    Vector3 Depenetrate(Vector3 position);
    bool Walkable(const Sweep& hit, Vector3 capsuleCentre);
    Vector3 Slide(Vector3 position, Vector3 motion, float stepBase, int& flags);
    Vector3 RunMove(Vector3 start, Vector3 motion, bool allowStep, int& flags, bool& steepLanding);
    void Record(const Sweep& hit, Vector3 direction, float length);
    void PlaceAt(Vector3 capsuleCentre);

    float m_Height = 2.0f;
    float m_Radius = 0.5f;
    Vector3 m_Center;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_SkinWidth = 0.08f;
    float m_MinMoveDistance = 0.001f;

    bool m_Grounded = false;
    Vector3 m_Velocity;
    CollisionFlags m_Flags = CollisionFlags::None;
    std::vector<ControllerColliderHit> m_Hits;
    std::vector<ControllerHitListener*> m_Listeners;
    std::vector<Component*> m_Scratch;
};

} // namespace kindling
