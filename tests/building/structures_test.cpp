/*
 * Exercises building parts in a simulated scene: damage and death of structures, doors, turrets,
 * areas that hurt, and paired entries. The base fixture builds a structure whose hub takes signed
 * health changes. The door and turret fixtures extend it, so a hit on a door leaf ends up on the
 * hub of its wooden frame. Tests set component fields first, then run a frame, then act and read
 * the hub's health. Because structures absorb part of each hit by material, the expected numbers
 * are seldom the raw damage.
 */
#include "building/building_death_handler.h"
#include "building/building_entry.h"
#include "building/building_hitbox_extension.h"
#include "building/damage_area.h"
#include "building/door.h"
#include "building/obstacle_vitals.h"
#include "building/turret.h"
#include "creatures/entity_vitals.h"
#include "events/game_controller.h"
#include "events/hit_box.h"
#include "events/obstacle_event_handler.h"
#include "events/player_event_handler.h"
#include "items/item_data.h"
#include "items/item_fixture.h"
#include "items/item_holder.h"
#include "items/savable_item.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "player/player_vitals.h"
#include "research/research_controller.h"

#include <cmath>
#include <limits>

namespace kindling::test {
namespace {

class Structures : public ItemTest {
protected:
    /// A placed piece of the material: an obstacle hub, its vitals, its death handler and a box collider.
    ObstacleEventHandler& Piece(StructureType type, Vector3 position = Vector3::zero(), std::string name = "Wall") {
        GameObject& go = Make(std::move(name));
        go.transform().SetPosition(position);
        auto& hub = go.AddComponent<ObstacleEventHandler>();
        auto& vitals = go.AddComponent<ObstacleVitals>();
        vitals.m_StructureType = type;
        go.AddComponent<BuildingDeathHandler>();
        go.AddComponent<BoxCollider>().SetSize({1, 3, 1});
        return hub;
    }
    // The sign of the delta picks the effect: negative hurts, positive heals. The result tells
    // whether the change was accepted, so a refused heal or a hit on a dead piece gives false.
    static bool Hit(EntityEventHandler& hub, float delta) {
        return hub.ChangeHealth.Try(std::make_shared<HealthEventData>(delta));
    }
};

TEST_F(Structures, DamageIsReducedByMaterialTimesResearch) {
    // What remains is 100 - 50 × (1 - absorbed × research). Stone alone: 50 × 0.5 = 25, leaving
    // 75. Stone with the technology: 0.5 × 1.2 = 0.6, so 20 is lost and 80 left. Metal with it:
    // 0.7 × 1.2 = 0.84, so 8 is lost and 92 left. The value 7 is no listed material and absorbs
    // nothing.
    struct Case {
        StructureType type;
        const char* tech;
        float left;
    };
    // A hit of 50: wood 0.1, stone 0.5, metal 0.7 absorbed, times 1 / 1.2 with "Structural 3".
    const Case cases[] = {{StructureType::Wood, nullptr, 55},         {StructureType::Stone, nullptr, 75},
                          {StructureType::Metal, nullptr, 85},        {StructureType::Stone, "Structural 3", 80},
                          {StructureType::Metal, "Structural 3", 92}, {static_cast<StructureType>(7), nullptr, 50}};
    GameObject& registry = Make("Research");
    auto& research = registry.AddComponent<ResearchController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // The controller outlives each round, so research is cleared to keep one case's technology
        // out of the next.
        research.SetResearchedTech({});
        if (c.tech) {
            research.MarkResearchComplete(c.tech);
        }
        ObstacleEventHandler& hub = Piece(c.type);
        RunFrames(1);
        EXPECT_TRUE(Hit(hub, -50));
        EXPECT_NEAR(hub.Health.Get(), c.left, 1e-4f);
    }
}

TEST_F(Structures, NoRegenerationHealsClampedAndRefusedAtFullOrDead) {
    ObstacleEventHandler& hub = Piece(StructureType::Wood);
    RunFrames(1);
    EXPECT_FALSE(Hit(hub, 5)) << "no heal at 100";
    // Wood absorbs a tenth, so this leaves 91. The exact value doesn't matter here, just that five
    // seconds later it is still the same.
    Hit(hub, -10);
    const float hurt = hub.Health.Get();
    RunSeconds(5);
    EXPECT_EQ(hub.Health.Get(), hurt) << "structures do not regenerate";
    // 99.5 + 5 would be 104.5; the heal is accepted, but the result is held at 100.
    hub.Health.Set(99.5f);
    EXPECT_TRUE(Hit(hub, 5));
    EXPECT_EQ(hub.Health.Get(), 100.0f);
}

TEST_F(Structures, DeathRunsOnceThenTheObjectGoesAfterHalfASecond) {
    ObstacleEventHandler& hub = Piece(StructureType::Metal);
    int deaths = 0;
    hub.Death.AddListener(Unowned([&] { ++deaths; }));
    RunFrames(1);
    // Infinite damage stays infinite after the metal's reduction, so this also shows that health
    // is clamped to 0 rather than going to minus infinity.
    EXPECT_TRUE(Hit(hub, -std::numeric_limits<float>::infinity()));
    EXPECT_EQ(hub.Health.Get(), 0.0f);
    // Once dead, the hub refuses damage and healing alike, which is why the death count stays at
    // 1.
    EXPECT_FALSE(Hit(hub, -10));
    EXPECT_FALSE(Hit(hub, 10));
    EXPECT_EQ(deaths, 1);
    // A Ref turns false when its object is destroyed. The plain hub reference would dangle by then
    // and must not be used after the waits below, which stop at 0.4 and 0.6 seconds, either side
    // of the half second.
    Ref<GameObject> wall = &hub.gameObject();
    RunSeconds(0.4f);
    EXPECT_TRUE(wall) << "still there within the death window";
    RunSeconds(0.2f);
    EXPECT_FALSE(wall);
}

TEST_F(Structures, HitBoxesPassDamageOnAndWithoutAHubDisableThemselves) {
    ObstacleEventHandler& hub = Piece(StructureType::Wood);
    GameObject& child = Make("Beam", &hub.gameObject());
    auto& box = child.AddComponent<BuildingHitboxExtension>();
    RunFrames(1);
    // The child has no vitals of its own: the 10 goes up to the parent's hub, where wood cuts it
    // to 9.
    box.ReceiveDamage(std::make_shared<HealthEventData>(-10));
    EXPECT_FLOAT_EQ(hub.Health.Get(), 91);

    // With no hub above it, the hit box switches itself off and logs one error. No frame is run in
    // between, so this already happens while the component is being added.
    GameObject& stray = Make("Stray");
    auto& lonely = stray.AddComponent<BuildingHitboxExtension>();
    EXPECT_FALSE(lonely.enabled());
    EXPECT_EQ(log().errors(), std::vector<std::string>{HitBox::kNoEntityError});
}

// A wooden frame with a door leaf as its child. The members are initialised in the order they are
// declared, and each needs the one before it: the leaf needs the hub's object, the collider needs
// the leaf.
class Doors : public Structures {
protected:
    ObstacleEventHandler& hub = Piece(StructureType::Wood, Vector3::zero(), "Door Frame");
    GameObject& leaf = Make("Leaf", &hub.gameObject());
    BoxCollider& leafCollider = leaf.AddComponent<BoxCollider>();
    Door* door = nullptr;

    Doors() {
        Door& d = leaf.AddComponent<Door>();
        // The model and the collider sit on the same object here. The fields are filled in before
        // the first frame runs.
        d.m_Model = &leaf.transform();
        d.m_Collider = &leafCollider;
        d.m_OpenRotation = {0, 90, 0};
        d.m_AnimationSpeed = 4;
        door = &d;
        RunFrames(1);
    }
    // An unsigned angle from the closed pose, so it says how far the leaf has turned but not which
    // way.
    float Yaw() const { return Quaternion::Angle(leaf.transform().localRotation(), Quaternion::identity()); }
};

TEST_F(Doors, TheGateAllowsOneSwingASecondAndTheColliderReturnsOnArrival) {
    // Lets the one-second gate run out, so that the next interaction counts.
    RunSeconds(1.1f);
    door->OnInteract();
    EXPECT_TRUE(door->Open()) << "the state flips at once";
    EXPECT_FALSE(leafCollider.enabled());
    door->OnInteract();
    EXPECT_TRUE(door->Open()) << "within the gate: ignored";

    // Steps shrink as the leaf nears its goal. If a frame closed a tenth of the gap, the first
    // would turn 9 degrees of 90 and the second 8.1 of the remaining 81.
    RunFrames(1);
    const float first = Yaw();
    RunFrames(1);
    const float second = Yaw();
    EXPECT_GT(first, 0);
    EXPECT_LT(second - first, first) << "each frame closes a fraction of what remains";
    RunSeconds(3);
    EXPECT_NEAR(Yaw(), 90, 0.5f);
    EXPECT_TRUE(leafCollider.enabled());

    // More than a second has passed since the last swing, so this interaction is accepted and
    // closes the door.
    door->OnInteract();
    EXPECT_FALSE(door->Open());
    // Paused: the swing runs on real time all the same.
    engine().time().SetTimeScale(0);
    // At time scale 0 game time stands still, so the way back is waited out in frames.
    RunFrames(240);
    EXPECT_NEAR(Yaw(), 0, 0.5f);
    EXPECT_TRUE(leafCollider.enabled());
}

TEST_F(Doors, DisablingMidSwingLandsItWithItsCollider) {
    RunSeconds(1.1f);
    door->OnInteract();
    RunFrames(2);
    // Two frames in, the leaf is part way and its collider off. Disabling has to finish the swing,
    // or the door would be left ajar with nothing to stop a body passing through it.
    door->SetEnabled(false);
    EXPECT_NEAR(Yaw(), 90, 0.01f);
    EXPECT_TRUE(leafCollider.enabled());
}

TEST_F(Doors, ASpeedNotAboveZeroIsAnErrorAndTheDoorTurnsAtOnce) {
    GameObject& other = Make("Other Leaf", &hub.gameObject());
    auto& collider = other.AddComponent<BoxCollider>();
    Door& bad = other.AddComponent<Door>();
    bad.m_AnimationSpeed = 0;
    bad.m_Model = &other.transform();
    bad.m_Collider = &collider;
    bad.m_OpenRotation = {0, 90, 0};
    // Awake is called by hand so that its check sees the speed of 0 assigned after the component
    // was added.
    bad.Awake();
    EXPECT_TRUE(log().Contains("m_AnimationSpeed must be above 0"));
    RunSeconds(1.1f);
    bad.OnInteract();
    // No frame runs after the interaction: the full turn happens within the call, and the collider
    // is on when it returns.
    EXPECT_TRUE(collider.enabled());
    EXPECT_NEAR(Quaternion::Angle(other.transform().localRotation(), Quaternion::Euler(0, 90, 0)), 0, 0.01f);
}

TEST_F(Doors, HitsOnTheLeafAreScaled) {
    door->m_DamageMultiplier = 2;
    // 10 × 2 is 20 at the frame's hub, and wood takes off a tenth: 18 lost, 82 left.
    door->ReceiveDamage(std::make_shared<HealthEventData>(-10));
    EXPECT_FLOAT_EQ(hub.Health.Get(), 82);
}

// A turret at the origin with its ammunition container as a child object. Both masks take in every
// layer, so walls, creatures and the player can all be met by its searches, and the choice between
// them rests on the turret's own rules.
class Turrets : public Structures {
protected:
    GameObject& turretObject = Make("Turret");
    Turret& turret = turretObject.AddComponent<Turret>();
    GameObject& lootObject = Make("Turret Loot", &turretObject);
    LootObject& loot = lootObject.AddComponent<LootObject>();
    std::shared_ptr<ItemData> ammo = Data("Stone");

    Turrets() {
        turret.m_TurretLoot = &loot;
        turret.m_CompatibleAmmo = "Stone";
        turret.m_ObstacleMask = LayerMask::Everything();
        turret.m_SpotMask = LayerMask::Everything();
    }
    /// A creature: hub, vitals and a small collider at its feet.
    EntityEventHandler& Creature(std::string name, Vector3 position) {
        GameObject& go = Make(std::move(name));
        go.transform().SetPosition(position);
        auto& hub = go.AddComponent<EntityEventHandler>();
        go.AddComponent<EntityVitals>();
        go.AddComponent<SphereCollider>().SetRadius(0.3f);
        return hub;
    }
    // The container needs its holders first, so tests run a frame before loading. A failed ASSERT
    // leaves this helper but not the calling test. A negative index also fails it, since the cast
    // makes it huge.
    void Load(int holderIndex, int amount) {
        const HolderList& holders = loot.ItemHolders();
        ASSERT_GT(holders.size(), static_cast<size_t>(holderIndex));
        holders[holderIndex]->SetItem(std::make_shared<SavableItem>(ammo, amount));
    }
};

TEST_F(Turrets, ShootsTheNearestVisibleCreatureEveryHalfSecondWithAmmunitionFromItsOwnContainer) {
    EntityEventHandler& near = Creature("Near Wolf", {0, 0, 4});
    EntityEventHandler& far = Creature("Far Wolf", {0, 0, -7});
    // This wall spans z 1.75 to 2.25 and x -1.5 to 1.5, across the line to the wolf at z 4. The
    // farther wolf, 7 units behind the turret, stays in view. The wall has a hub too, yet isn't
    // picked as a target.
    Piece(StructureType::Stone, {0, 1, 2}).gameObject().GetComponent<BoxCollider>()->SetSize({3, 4, 0.5f});
    RunFrames(1);
    Load(2, 1);
    EXPECT_EQ(turret.GetVisibleTarget(), &far.gameObject()) << "the nearer one is behind the wall";
    // Long enough for one shot of 10 but not for a second.
    RunSeconds(0.55f);
    EXPECT_FLOAT_EQ(far.Health.Get(), 90);
    EXPECT_EQ(near.Health.Get(), 100.0f);
    EXPECT_FALSE(loot.ItemHolders()[2]->HasItem()) << "a stack of one is used up from the third holder";
    RunSeconds(1);
    EXPECT_FLOAT_EQ(far.Health.Get(), 90) << "no ammunition: no shot";
}

TEST_F(Turrets, IgnoresThePlayerAndSpendsNothingOnWhatItCannotHurt) {
    GameObject& player = Make("Player");
    player.transform().SetPosition({0, 0, 3});
    player.AddComponent<PlayerEventHandler>();
    player.AddComponent<PlayerVitals>();
    player.AddComponent<SphereCollider>().SetRadius(0.3f);
    EntityEventHandler& dead = Creature("Dead Wolf", {3, 0, 0});
    // Given its type before the first frame runs. The player, the dead wolf and this one are each
    // 3 units away with nothing between, so distance and cover can't explain why no shot is fired.
    Creature("Spirit", {-3, 0, 0}).GetComponent<EntityVitals>()->m_EntityType = EntityType::God;
    RunFrames(1);
    dead.Health.Set(0);
    Load(0, 5);
    // Time for several shots at one every half second, so an untouched stack of 5 shows that none
    // was spent.
    RunSeconds(2);
    EXPECT_EQ(loot.ItemHolders()[0]->CurrentItem()->CurrentInStack(), 5);
}

TEST_F(Structures, DamageAreasHurtPerSecondOfStepTimeOncePerEntityWhileActive) {
    GameObject& fire = Make("Fire");
    auto& trigger = fire.AddComponent<BoxCollider>();
    trigger.SetSize({2, 2, 2});
    trigger.SetIsTrigger(true);
    DamageArea& area = fire.AddComponent<DamageArea>();
    // Equal ends of the range make the rate a fixed 6 a second.
    area.m_DamagePerSecond = {6, 6};

    GameObject& body = Make("Wolf");
    auto& hub = body.AddComponent<EntityEventHandler>();
    auto& vitals = body.AddComponent<GenericVitals>();
    // Regeneration would make up for part of the loss and blur the measured rate.
    vitals.m_HealthRegeneration.m_Enabled = false;
    body.AddComponent<SphereCollider>().SetRadius(0.3f);
    body.AddComponent<Rigidbody>().SetIsKinematic(true);
    // A second collider of the same body inside the area.
    Make("Paw", &body).AddComponent<SphereCollider>().SetRadius(0.2f);

    RunSeconds(1);
    EXPECT_EQ(hub.Health.Get(), 100.0f) << "inactive: nothing";
    area.SetActive(true);
    // The same second is played at 30 and at 120 frames. Damage counted per frame would differ
    // fourfold between the two. Damage counted per collider would be doubled by the paw, about
    // 10.8 instead of 5.4.
    for (float frameTime : {1.0f / 30.0f, 1.0f / 120.0f}) {
        SCOPED_TRACE(frameTime);
        hub.Health.Set(100);
        const float start = Time::time();
        // The small margin stops rounding in the summed frame times from adding one tick too many.
        while (Time::time() - start < 1.0f - 1e-4f) {
            engine().Tick(frameTime);
        }
        // 6 a second, less the base vitals' tenth.
        EXPECT_NEAR(hub.Health.Get(), 100 - 5.4f, 0.3f);
    }
}

TEST_F(Structures, EntriesPutThePlayerAtTheOtherEndsDropOffPoint) {
    GameObject& controller = Make("Game Controller");
    controller.AddComponent<GameController>();
    GameObject& player = Make("Player");
    player.AddComponent<PlayerEventHandler>();
    GameObject& a = Make("Entry A");
    GameObject& b = Make("Entry B");
    GameObject& dropA = Make("Drop A", &a);
    GameObject& dropB = Make("Drop B", &b);
    dropA.transform().SetPosition({1, 0, 0});
    dropB.transform().SetPosition({0, 5, 9});
    dropB.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    auto& entryA = a.AddComponent<BuildingEntry>();
    auto& entryB = b.AddComponent<BuildingEntry>();
    entryA.m_DropOffPoint = &dropA.transform();
    entryB.m_DropOffPoint = &dropB.transform();
    // Each entry points to the other, so both must exist before they are paired. Using A lands the
    // player at B's drop-off point, and using B brings the player back to A's.
    entryA.m_EntryPair = &entryB;
    entryB.m_EntryPair = &entryA;
    RunFrames(1);
    entryA.OnInteract();
    EXPECT_EQ(player.transform().position(), Vector3(0, 5, 9));
    entryB.OnInteract();
    EXPECT_EQ(player.transform().position(), Vector3(1, 0, 0));
}

} // namespace
} // namespace kindling::test
