/*
 * Exercises the event hubs of players, creatures and obstacles, and the components that find and
 * use them. Behaviours look up the tree for the nearest hub, request changes through its attempts
 * and hear results through its values, so the tests build small object trees and attach their own
 * deciders and listeners. The static accessors are checked while objects are created and destroyed
 * in mid-test. Some tests run frames, to follow a request from Update through the tryer to the
 * listeners and to see where an error on that path ends.
 */
#include "events/ai_behaviour.h"
#include "events/ai_event_handler.h"
#include "events/game_controller.h"
#include "events/hit_box.h"
#include "events/mono_singleton.h"
#include "events/obstacle_event_handler.h"
#include "events/player_behaviour.h"
#include "events/player_event_handler.h"
#include "events/scriptable_singleton.h"
#include "support/engine_fixture.h"

#include <memory>

namespace kindling::test {
namespace {

using Hubs = EngineTest;

TEST_F(Hubs, ChannelsStartWithTheirInitialValues) {
    PlayerEventHandler& player = Make("Player").AddComponent<PlayerEventHandler>();
    // The list holds addresses because a braced list of the channels themselves would have to copy
    // them.
    for (const Value<float>* meter : {&player.Health, &player.Stamina, &player.Thirst, &player.Hunger}) {
        EXPECT_EQ(meter->Get(), 100.0f);
    }
    EXPECT_EQ(player.MovementSpeedFactor.Get(), 1.0f);
    EXPECT_EQ(player.ScrollValue.Get(), 0.0f);
    EXPECT_EQ(player.Defense.Get(), 0);
    EXPECT_TRUE(player.IsGrounded.Get());
    for (const Value<bool>* flag :
         {&player.ViewLocked, &player.InteractContinuously, &player.IsCloseToAnObject, &player.CanShowObjectPreview}) {
        EXPECT_FALSE(flag->Get());
    }
    EXPECT_EQ(player.Velocity.Get(), Vector3::zero());
    EXPECT_EQ(player.LookDirection.Get(), Vector3::zero());
    EXPECT_EQ(player.LastSleepPosition.Get(), Vector3::zero());
    EXPECT_EQ(player.MovementInput.Get(), Vector2::zero());
    EXPECT_EQ(player.LookInput.Get(), Vector2::zero());
    EXPECT_EQ(player.RaycastData.Get(), nullptr);
    EXPECT_EQ(player.EquippedItem.Get(), nullptr);
    EXPECT_FALSE(player.SelectedBuildable.Get());
    EXPECT_TRUE(player.NearLadders.empty());
    for (const Activity* activity :
         {&player.Walk, &player.Run, &player.Crouch, &player.Jump, &player.Aim, &player.Sleep, &player.SelectBuildable,
          &player.RotateBuildable, &player.UpgradeBuildable, &player.RepairBuildable, &player.ShowCreatureInfo,
          &player.ShowTechnology, &player.ShowMap}) {
        EXPECT_FALSE(activity->Active);
    }

    // Until their deciders register: argument-free attempts succeed, the others fail, activities refuse.
    EXPECT_TRUE(player.InteractOnce.Try());
    EXPECT_TRUE(player.Reload.Try());
    EXPECT_FALSE(player.ChangeHealth.Try(std::make_shared<HealthEventData>(-5.0f)));
    EXPECT_FALSE(player.ChangeEquippedItem.Try(nullptr, true));
    EXPECT_FALSE(player.RotateObject.Try(90.0f));
    EXPECT_FALSE(player.Run.TryStart());
    // The refused request of -5 left the meter alone: ChangeHealth only asks, and writing Health
    // is up to its tryer.
    EXPECT_EQ(player.Health.Get(), 100.0f);

    AIEventHandler& creature = Make("Wolf").AddComponent<AIEventHandler>();
    EXPECT_FALSE(creature.IsHungry.Get());
    EXPECT_EQ(creature.LastFedTime.Get(), 0.0f);
    EXPECT_EQ(creature.Health.Get(), 100.0f);
    EXPECT_FALSE(creature.Chase.Active);
    EXPECT_EQ(Make("Wall").AddComponent<ObstacleEventHandler>().Health.Get(), 100.0f);
}

TEST_F(Hubs, ACopiedHubStartsAfreshWithoutTheOriginalsListeners) {
    GameObject& original = Make("Wolf");
    AIEventHandler& hub = original.AddComponent<AIEventHandler>();
    int heard = 0;
    hub.Health.AddChangeListener(Unowned([&heard] { ++heard; }));
    // Moves the original away from its starting state, so a copy that carried state over would
    // show 40 and an active Chase.
    hub.Health.Set(40.0f);
    hub.Chase.ForceStart();

    GameObject& copy = engine().Instantiate(original);
    auto* copiedHub = copy.GetComponent<AIEventHandler>();
    ASSERT_NE(copiedHub, nullptr);
    EXPECT_EQ(copiedHub->Health.Get(), 100.0f);
    EXPECT_FALSE(copiedHub->Chase.Active);
    copiedHub->Health.Set(10.0f);
    // The one call came from the original's change to 40; setting the copy to 10 did not reach the
    // original's listener.
    EXPECT_EQ(heard, 1);
}

// Empty on purpose of the lookup: Player() and Entity() come from the base, and that is what the
// test calls.
class Probe : public PlayerBehaviour {};
class CreatureProbe : public AIBehaviour {};

TEST_F(Hubs, BehavioursFindTheNearestHubUpTheTreeAndLookAgainAfterItIsDestroyed) {
    GameObject& player = Make("Player");
    auto& hub = player.AddComponent<PlayerEventHandler>();
    GameObject& arms = Make("Arms", &player);
    GameObject& hand = Make("Hand", &arms);
    Probe& probe = hand.AddComponent<Probe>();
    // Neither Hand nor Arms has a hub yet, so the search climbs two levels to Player.
    EXPECT_EQ(probe.Player(), &hub);
    EXPECT_EQ(probe.Entity(), &hub) << "the player hub is an entity hub too";

    Probe& loose = Make("Loose").AddComponent<Probe>();
    EXPECT_EQ(loose.Player(), nullptr);
    EXPECT_EQ(loose.Entity(), nullptr);

    // A nearer hub on the arms, once the first is gone.
    engine().Destroy(hub);
    auto& nearer = arms.AddComponent<PlayerEventHandler>();
    // The probe has already answered with the first hub, so a remembered result must be dropped
    // once that hub is destroyed. The new search goes up from Hand and meets Arms before Player.
    EXPECT_EQ(probe.Player(), &nearer);
    EXPECT_EQ(probe.Entity(), &nearer);

    GameObject& wolf = Make("Wolf");
    auto& wolfHub = wolf.AddComponent<AIEventHandler>();
    CreatureProbe& brain = Make("Brain", &wolf).AddComponent<CreatureProbe>();
    // Switched off before AI() is first asked, so the lookup has to accept a hub on an inactive
    // object.
    wolf.SetActive(false);
    EXPECT_EQ(brain.AI(), &wolfHub) << "a creature switched off keeps its hub";
}

class Singleton : public MonoSingleton<Singleton> {};

TEST_F(Hubs, TheSingletonIsTheOneCreatedLastWhileItLives) {
    EXPECT_EQ(Singleton::Instance(), nullptr);
    GameObject& firstObject = Make("First");
    Singleton& first = firstObject.AddComponent<Singleton>();
    Singleton& second = Make("Second").AddComponent<Singleton>();
    EXPECT_EQ(Singleton::Instance(), &second);
    EXPECT_TRUE(first.alive()) << "the base destroys nothing";

    engine().Destroy(second.gameObject());
    // No frame has run since the Destroy, so the lookup must already pass over second while its
    // memory still exists.
    EXPECT_EQ(Singleton::Instance(), &first) << "found in the scene again";
    RestartEngine();
    // A pointer remembered from the old engine would refer to an object that is gone, so the
    // accessor must not hand one out.
    EXPECT_EQ(Singleton::Instance(), nullptr) << "nothing survives the engine";
}

// The struct's name is part of the error text expected below, so renaming it means changing that
// string too.
struct SurfaceTable : ScriptableSingleton<SurfaceTable> {
    int id = 0;
};

TEST_F(Hubs, AScriptableSingletonComesFromTheResourceFolder) {
    EXPECT_EQ(SurfaceTable::Instance(), nullptr);
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>{"[ScriptableSingleton] - No object of type 'SurfaceTable' was found in the "
                                        "project!"}));
    auto a = std::make_shared<SurfaceTable>();
    a->id = 1;
    auto b = std::make_shared<SurfaceTable>();
    GameRegistry::Current().AddResource(a);
    GameRegistry::Current().AddResource(b);
    EXPECT_EQ(SurfaceTable::Instance(), a) << "the next access loads again; the first asset wins";
    EXPECT_EQ(SurfaceTable::Instance(), a);
    // Still the one error from the access that found nothing; the later successful ones log none.
    EXPECT_EQ(log().errors().size(), 1u);
}

// The controller's accessors are templates over the component type, so the test can supply its own
// classes for audio and camera.
class AudioUtils : public Component {};
class Camera : public Component {};

TEST_F(Hubs, TheGameControllerFindsTheLocalPlayerAndItsEntryPoints) {
    EXPECT_EQ(GameController::LocalPlayer(), nullptr);
    GameObject& playerObject = Make("Player");
    auto& player = playerObject.AddComponent<PlayerEventHandler>();
    GameObject& head = Make("Head", &playerObject);
    Camera& camera = Make("World Camera", &head).AddComponent<Camera>();
    // No GameController component has been added yet, so finding the local player must not depend
    // on one.
    EXPECT_EQ(GameController::LocalPlayer(), &player);

    GameObject& world = Make("Game");
    AudioUtils& audio = Make("Audio", &world).AddComponent<AudioUtils>();
    world.AddComponent<GameController>();
    EXPECT_EQ(GameController::Audio<AudioUtils>(), &audio);
    EXPECT_EQ(GameController::WorldCamera<Camera>(), &camera);
    EXPECT_EQ(GameController::NormalizedTime(), 0.0f);

    engine().Destroy(playerObject);
    // Running a frame lets the destroyed object be freed, so a player pointer kept from before
    // would now dangle.
    RunFrames(1);
    EXPECT_EQ(GameController::LocalPlayer(), nullptr);
    auto& next = Make("Player 2").AddComponent<PlayerEventHandler>();
    // The new player is picked up by the next access, without adding another controller.
    EXPECT_EQ(GameController::LocalPlayer(), &next);
}

/// Stands in for the vitals: the one tryer of ChangeHealth and the one writer of Health.
class TestVitals : public PlayerBehaviour {
public:
    // Entity() is null when no hub is found and is used here unchecked, so the hub must be in
    // place before this component wakes. The test adds the hub first for that reason.
    void Awake() override { Entity()->ChangeHealth.SetTryer({this, &TestVitals::Try_ChangeHealth}); }
    bool Try_ChangeHealth(const std::shared_ptr<HealthEventData>& data) {
        EntityEventHandler* entity = Entity();
        // Refusing at zero keeps ChangeHealth's listeners quiet. Otherwise the clamp would store 0
        // again and each further burn would count as a hit.
        if (entity->Health.Get() <= 0.0f) {
            return false;
        }
        // The clamp keeps health between 0 and 100: at 5, a delta of -10 gives 0 and not -5.
        entity->Health.Set(std::clamp(entity->Health.Get() + data->Delta, 0.0f, 100.0f));
        return true;
    }
};

/// Burns the player a little every frame, as a fire would.
class Burner : public PlayerBehaviour {
public:
    // Makes a new record for each request. A receiver may change the record in place, as the hit
    // box does, and a reused one would carry the altered delta into the next request.
    void Update() override { Player()->ChangeHealth.Try(std::make_shared<HealthEventData>(-10.0f)); }
};

/// Hears health from elsewhere in the player's hierarchy, as a health bar would.
class HealthBar : public PlayerBehaviour {
public:
    std::vector<float> shown;
    int hits = 0;
    // The bar must subscribe before the first burn, or the 90 would be missing from shown.
    void Start() override {
        Player()->Health.AddChangeListener({this, &HealthBar::OnChanged_Health});
        Player()->ChangeHealth.AddListener({this, &HealthBar::On_ChangeHealth});
    }
    // The listener is given no argument and reads the value back from the hub, which works because
    // Set stores it before calling the listeners.
    void OnChanged_Health() { shown.push_back(Player()->Health.Get()); }
    void On_ChangeHealth(const std::shared_ptr<HealthEventData>&) { ++hits; }
};

TEST_F(Hubs, AComponentChangesThePlayersHealthAndOthersHearIt) {
    GameObject& player = Make("Player");
    player.AddComponent<PlayerEventHandler>();
    player.AddComponent<TestVitals>();
    GameObject& hud = Make("HUD", &player);
    HealthBar& bar = hud.AddComponent<HealthBar>();
    Make("Fire", &player).AddComponent<Burner>();

    // At 10 a frame, ten frames take health from 100 to 0. In the last two the tryer refuses, so
    // neither shown nor hits grows.
    RunFrames(12);
    EXPECT_EQ(bar.shown, (std::vector<float>{90, 80, 70, 60, 50, 40, 30, 20, 10, 0}));
    EXPECT_EQ(bar.hits, 10) << "requests on a dead player are refused and nobody hears them";
    EXPECT_TRUE(log().lines().empty());
}

// Throws nothing itself: the exception of a listener comes out of Set and so leaves Update.
class Thrower : public PlayerBehaviour {
public:
    void Update() override { Player()->Health.Set(Player()->Health.Get() - 1.0f); }
};

TEST_F(Hubs, AnErrorInAListenerEndsTheSetAndIsLoggedAtTheEngineBoundary) {
    GameObject& player = Make("Player");
    auto& hub = player.AddComponent<PlayerEventHandler>();
    int later = 0;
    hub.Health.AddChangeListener(Unowned([] { throw std::runtime_error("health bar broke"); }));
    hub.Health.AddChangeListener(Unowned([&later] { ++later; }));
    player.AddComponent<Thrower>();
    RunFrames(2);
    // Two equal lines, one for each frame, so the error neither stops the component from being
    // updated nor removes the failing listener.
    EXPECT_EQ(log().errors(),
              (std::vector<std::string>(2, "Exception in Update of Thrower on \"Player\": health bar broke")));
    // The value is stored before the listeners are called, so both frames count, 100 to 99 to 98,
    // although each Set ended in an exception. later stays 0 because its listener stands behind
    // the one that throws.
    EXPECT_EQ(hub.Health.Get(), 98.0f);
    EXPECT_EQ(later, 0);
}

TEST_F(Hubs, AHitBoxScalesTheHitAndSkipsDeadEntities) {
    GameObject& wolf = Make("Wolf");
    auto& hub = wolf.AddComponent<AIEventHandler>();
    std::vector<float> tried;
    // Records the delta and agrees but leaves Health alone, so the wolf stays alive until the test
    // sets its health to 0 by hand.
    hub.ChangeHealth.SetTryer(Unowned([&tried](const std::shared_ptr<HealthEventData>& data) {
        tried.push_back(data->Delta);
        return true;
    }));
    HitBox& head = Make("Head", &wolf).AddComponent<HitBox>();
    head.m_DamageMultiplier = 2.0f;

    auto hit = std::make_shared<HealthEventData>(-10.0f);
    // -10 times the multiplier 2 gives -20, which goes to ChangeHealth on the hub above the head.
    head.ReceiveDamage(hit);
    EXPECT_EQ(tried, (std::vector<float>{-20.0f}));
    EXPECT_EQ(hit->Delta, -20.0f) << "the caller's record is changed in place";

    hub.Health.Set(0.0f);
    auto late = std::make_shared<HealthEventData>(-10.0f);
    head.ReceiveDamage(late);
    EXPECT_EQ(tried.size(), 1u) << "a dead entity's hit box passes nothing on";
    // Still -10, so the check for a dead entity comes before the scaling and the record is not
    // touched.
    EXPECT_EQ(late->Delta, -10.0f);

    HitBox& stray = Make("Stray").AddComponent<HitBox>();
    EXPECT_EQ(log().errors(), (std::vector<std::string>{"[This HitBox is not under an entity, like a player, animal, "
                                                        "etc, it has no purpose."}));
    EXPECT_FALSE(stray.enabled());
    // Being disabled does not stop a direct call, so ReceiveDamage has to cope with having no
    // entity. Getting past this line is the check.
    stray.ReceiveDamage(std::make_shared<HealthEventData>(-10.0f));
}

} // namespace
} // namespace kindling::test
