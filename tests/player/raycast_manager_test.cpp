// The interaction ray: what lies under the crosshair, the raycast calls of the interactables and the interact button.

#include "events/player_event_handler.h"
#include "platform/engine/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "player/interactable_object.h"
#include "player/raycast_data.h"
#include "player/raycast_manager.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kindling::test {
namespace {

/// Writes every call it hears as "<call> <object>" into the list it is given.
class Recorder : public InteractableObject {
public:
    // Has to be set before the first call arrives, since Note writes through it unchecked. Panel
    // does so right after adding the component.
    std::vector<std::string>* calls = nullptr;
    bool destroyOnUse = false;

    void OnRaycastStart(PlayerEventHandler&) override { Note("start"); }
    void OnRaycastUpdate(PlayerEventHandler&) override { Note("update"); }
    void OnRaycastEnd(PlayerEventHandler&) override { Note("end"); }
    void OnInteract() override {
        // Recorded before the object may be destroyed, because the entry needs the object's name.
        Note("interact");
        if (destroyOnUse) {
            gameObject().engine().Destroy(gameObject());
        }
    }

private:
    void Note(const char* what) { calls->push_back(std::string(what) + " " + gameObject().name()); }
};

// Puts a camera under the player and lets tests place panels along its forward axis. After each
// frame a test compares the calls the panels heard and the raycast record on the hub.
class RaycastTest : public EngineTest {
protected:
    GameObject& playerObject = Make("Male_Player");
    PlayerEventHandler& player = playerObject.AddComponent<PlayerEventHandler>();
    // The order of these members matters: AddCamera needs playerObject, and AddRay stores the
    // address of camera, so both must be initialised before ray.
    Camera& camera = AddCamera();
    RaycastManager& ray = AddRay();
    std::vector<std::string> calls;
    int interactListeners = 0;

    RaycastTest() {
        player.InteractOnce.AddListener(Unowned([this] { ++interactListeners; }));
        RunFrames(1);
    }

    Camera& AddCamera() {
        GameObject& eyes = Make("World Camera", &playerObject);
        auto& cam = eyes.AddComponent<Camera>();
        cam.SetNearClipPlane(0.01f);
        return cam;
    }
    RaycastManager& AddRay() {
        auto& r = playerObject.AddComponent<RaycastManager>();
        r.m_WorldCamera = &camera;
        return r;
    }
    /// A 2 m wide panel whose near face is `distance` in front of the eyes.
    GameObject& Panel(const std::string& name, float distance, bool interactable = true, bool trigger = false) {
        GameObject& go = Make(name);
        // The box is 0.1 deep and placed by its centre, so half of that is added. A distance of
        // 1.2 puts the centre at 1.25 and the near face at 1.2.
        go.transform().SetPosition({0, 0, distance + 0.05f});
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize({2, 2, 0.1f});
        box.SetIsTrigger(trigger);
        if (interactable) {
            go.AddComponent<Recorder>().calls = &calls;
        }
        return go;
    }
    // Returns only the calls of this one frame, because the list is emptied first.
    std::vector<std::string> Frame() {
        calls.clear();
        RunFrames(1);
        return calls;
    }
};

using Calls = std::vector<std::string>;

TEST_F(RaycastTest, StartUpdateAndEndFollowTheViewAcrossObjects) {
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_EQ(player.RaycastData.Get(), nullptr);

    GameObject& a = Panel("A", 1.2f);
    EXPECT_EQ(Frame(), Calls{"update A"}) << "after nothing, the first frame on an object is an update";
    EXPECT_EQ(Frame(), Calls{"update A"});
    const auto first = player.RaycastData.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->HitObject(), &a);
    EXPECT_TRUE(first->ObjectIsInteractable());
    Frame();
    EXPECT_NE(player.RaycastData.Get(), first) << "a new record every frame";

    // Placed between the eyes and A, so the ray meets B first although A is still there.
    Panel("B", 0.6f);
    EXPECT_EQ(Frame(), Calls{"start B"}) << "moving from one object to another sends no end to the first";
    EXPECT_EQ(Frame(), Calls{"update B"});

    Panel("Wall", 0.3f, false);
    EXPECT_EQ(Frame(), Calls{}) << "a plain wall in front: not interactable, nothing told";
    EXPECT_NE(player.RaycastData.Get(), nullptr);
    EXPECT_FALSE(player.RaycastData.Get()->ObjectIsInteractable());
    // With the wall gone the ray meets B again, and what it hit last was a plain object, so B
    // hears a start and not an update.
    engine().Destroy(*engine().Find("Wall"));
    EXPECT_EQ(Frame(), Calls{"start B"}) << "after a plain object, an interactable is a start";

    engine().Destroy(*engine().Find("B"));
    engine().Destroy(a);
    EXPECT_EQ(Frame(), Calls{}) << "what left was destroyed: nothing is told";
    EXPECT_EQ(player.RaycastData.Get(), nullptr);
}

TEST_F(RaycastTest, TheEndCallWhenTheViewTurnsAwayAndTheCloseFlagByDistance) {
    GameObject& a = Panel("A", 0.8f);
    Frame();
    EXPECT_TRUE(player.IsCloseToAnObject.Get()) << "0.8 m is closer than the 1 m threshold";
    EXPECT_NEAR(player.RaycastData.Get()->HitInfo().distance, 0.8f, 0.02f);
    // The position is the panel's centre, so the near face is at 1.2 m: still on the 1.5 m ray but
    // past the 1 m limit for being close.
    a.transform().SetPosition({0, 0, 1.25f});
    Frame();
    EXPECT_FALSE(player.IsCloseToAnObject.Get()) << "1.2 m";
    ASSERT_NE(player.RaycastData.Get(), nullptr);
    // The near face is now at 1.95 m, out of reach. The end call is sent once, and the next frame
    // tells nothing.
    a.transform().SetPosition({0, 0, 2.0f});
    EXPECT_EQ(Frame(), Calls{"end A"}) << "beyond the 1.5 m ray";
    EXPECT_EQ(player.RaycastData.Get(), nullptr);
    EXPECT_FALSE(player.IsCloseToAnObject.Get());
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(RaycastTest, InteractUsesTheLiveInteractableUnderTheViewAndAlwaysSucceeds) {
    EXPECT_TRUE(player.InteractOnce.Try()) << "nothing in view";
    EXPECT_EQ(interactListeners, 1);

    GameObject& a = Panel("A", 1.0f);
    // The interaction uses what the last frame's ray found, so a frame must run before the press.
    Frame();
    calls.clear();
    EXPECT_TRUE(player.InteractOnce.Try());
    EXPECT_EQ(calls, Calls{"interact A"});

    a.GetComponent<Recorder>()->SetEnabled(false);
    Frame();
    calls.clear();
    EXPECT_FALSE(player.RaycastData.Get()->ObjectIsInteractable()) << "a disabled interactable is not one";
    EXPECT_TRUE(player.InteractOnce.Try());
    EXPECT_EQ(calls, Calls{});
    // Three presses have been made: with nothing in view, on A, and on the disabled A.
    EXPECT_EQ(interactListeners, 3) << "the listeners hear every press";
}

TEST_F(RaycastTest, AnInteractableThatDestroysItselfWhenUsedIsNeverTouchedAgain) {
    GameObject& item = Panel("Loose Item", 1.0f);
    item.GetComponent<Recorder>()->destroyOnUse = true;
    Frame();
    calls.clear();
    EXPECT_TRUE(player.InteractOnce.Try());
    EXPECT_EQ(calls, Calls{"interact Loose Item"});
    EXPECT_EQ(player.RaycastData.Get(), nullptr) << "the record lets go of it at once";
    EXPECT_TRUE(player.InteractOnce.Try()) << "a second press in the same frame finds nothing";
    EXPECT_EQ(calls, Calls{"interact Loose Item"});
    // Neither the next frame nor the one after sends an end call to the destroyed item, unlike an
    // object that is still alive when the view leaves it.
    EXPECT_EQ(Frame(), Calls{});
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(RaycastTest, TriggersStopTheRayOnlyOnTheLayersItTests) {
    GameObject& zone = Panel("Damage Area", 0.5f, false, true);
    Panel("A", 1.2f);
    Frame();
    ASSERT_NE(player.RaycastData.Get(), nullptr);
    EXPECT_EQ(player.RaycastData.Get()->HitObject(), &zone) << "a trigger on a tested layer stops the ray";

    zone.SetLayer(14);
    // The mask has each bit set except bit 14, the layer the trigger was just moved to, so the ray
    // passes on to A at 1.2 m.
    ray.m_LayerMask = LayerMask(~(1u << 14));
    EXPECT_EQ(Frame(), Calls{"start A"}) << "off the mask, the trigger is looked through";
}

TEST_F(RaycastTest, WithoutACameraNothingIsLookedAtAndTheDataSaysSo) {
    // A second player without a camera is used because the fixture's own ray has one. Two frames
    // run, yet the message must appear only once.
    GameObject& other = Make("Other Player");
    other.AddComponent<PlayerEventHandler>();
    other.AddComponent<RaycastManager>();
    RunFrames(2);
    EXPECT_EQ(log().errors(), std::vector<std::string>{"RaycastManager on \"Other Player\": no world camera is set, "
                                                       "so nothing is looked at."});
}

TEST_F(RaycastTest, FallingAsleepClearsTheRecord) {
    Panel("A", 1.0f);
    Frame();
    ASSERT_NE(player.RaycastData.Get(), nullptr);
    player.Sleep.ForceStart();
    // No frame runs after the sleep starts, so the record must be cleared by the start itself and
    // not by the next ray.
    EXPECT_EQ(player.RaycastData.Get(), nullptr);
}

} // namespace
} // namespace kindling::test
