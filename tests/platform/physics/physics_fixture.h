/*
 * Gives the physics tests a shared base class that builds boxes, balls, ground slabs and
 * controllers, and a component that records contacts. The helpers return references to components
 * living in the engine, so these stop being valid when the object is destroyed or the engine
 * restarts. Without a body, boxes and ground slabs stay where they are put.
 */
#pragma once

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "support/engine_fixture.h"

#include <string>
#include <vector>

namespace kindling::test {

/// An engine with helpers that build simple physics scenes.
class PhysicsTest : public EngineTest {
protected:
    // Looked up on each call, so it stays right after the engine is restarted.
    PhysicsWorld& world() { return engine().System<PhysicsWorld>(); }

    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::one(), int layer = 0,
                     bool trigger = false, Quaternion rotation = Quaternion::identity()) {
        GameObject& go = Make(name);
        go.SetLayer(layer);
        // The position is the box's centre and the size is its full edge length.
        go.transform().SetPositionAndRotation(position, rotation);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }

    /// A flat slab whose top is at height `top`.
    BoxCollider& Ground(float top = 0.0f, float extent = 40.0f) {
        // The slab is 1 m thick, so its centre is half a metre below the top: a top of -10 gives a
        // centre of -10.5.
        return Box("Ground", {0.0f, top - 0.5f, 0.0f}, {extent, 1.0f, extent});
    }

    Rigidbody& Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
        GameObject& go = Make(name);
        go.transform().SetPosition(position);
        go.AddComponent<SphereCollider>().SetRadius(radius);
        return go.AddComponent<Rigidbody>();
    }

    CharacterController& Mover(Vector3 feet) {
        GameObject& go = Make("Mover");
        go.transform().SetPosition(feet);
        auto& cc = go.AddComponent<CharacterController>();
        cc.SetCenter({0.0f, 1.0f, 0.0f});
        return cc;
    }
};

/// Writes every trigger and collision call it receives as "<call> <other object>".
struct ContactLog : Component {
    // Must be set before the first call arrives, since writing goes through it. Several logs may
    // share one vector.
    std::vector<std::string>* lines = nullptr;
    std::vector<Collision> collisions;

    void Write(const std::string& what, const Collider& other) {
        // The receiver's own name comes first, as in "Ground collision Ball".
        lines->push_back(gameObject().name() + " " + what + " " + other.gameObject().name());
    }
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }
    void OnCollisionEnter(const Collision& collision) override {
        collisions.push_back(collision);
        Write("collision", *collision.collider.get());
    }
};

} // namespace kindling::test
