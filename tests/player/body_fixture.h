#pragma once

#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "player/cc_driven_controller.h"
#include "player_fixture.h"

#include <cmath>
#include <string>

namespace kindling::test {

/// The player's body on a flat ground: the hub and vitals of PlayerTest, a 2 m capsule standing with its feet at
/// the object's position, and the movement controller, settled on the ground.
class BodyTest : public PlayerTest {
protected:
    BoxCollider& ground = Box("Ground", {0, -0.5f, 0}, {60, 1, 60});
    CharacterController& capsule = AddCapsule();
    CCDrivenController& body = playerObject.AddComponent<CCDrivenController>();

    BodyTest() { RunFrames(10); }

    CharacterController& AddCapsule() {
        auto& cc = playerObject.AddComponent<CharacterController>();
        cc.SetHeight(2.0f);
        cc.SetRadius(0.4f);
        cc.SetCenter({0, 1, 0});
        return cc;
    }

    BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false,
                     Quaternion rotation = Quaternion::identity()) {
        GameObject& go = Make(name);
        go.transform().SetPositionAndRotation(position, rotation);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return box;
    }

    Vector3 position() const { return playerObject.transform().position(); }
    float horizontalSpeed() const {
        const Vector3 v = body.CurrentVelocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    /// Runs frames until the body stands on the ground again (at most `limit` frames); the frames it took.
    int RunUntilGrounded(int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            RunFrames(1);
            if (player.IsGrounded.Get()) {
                return i;
            }
        }
        return -1;
    }
};

} // namespace kindling::test
