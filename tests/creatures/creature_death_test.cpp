/*
 * Drives a creature from its first hit to the removal of its body and checks what each stage
 * leaves behind. Most tests call Build for a wired-up zombie, run a frame, then push damage
 * through the hub with Hit or through a bone's hit box. Death spreads from the hub to loot,
 * ragdoll and kill count, so the checks read those parts rather than the death handler. Later
 * stages depend on elapsed time, which the tests step by hand.
 */
#include "creatures/ai_animator.h"
#include "creatures/entity_death_handler.h"
#include "creatures/entity_vitals.h"
#include "creatures/loot_on_death.h"
#include "creatures/ragdoll.h"
#include "events/ai_event_handler.h"
#include "events/hit_box.h"
#include "frontend/analytic_manager.h"
#include "items/loot_object.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/engine/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "support/engine_fixture.h"

#include <memory>

namespace kindling::test {
namespace {

/// A zombie: hub, vitals, a two-bone ragdoll, a lootable body and its death handler.
class CreatureDeath : public EngineTest {
protected:
    AnalyticManager& analytics = Make("Analytics").AddComponent<AnalyticManager>();
    GameObject* zombie = nullptr;
    AIEventHandler* hub = nullptr;
    EntityVitals* vitals = nullptr;
    EntityDeathHandler* death = nullptr;
    Ragdoll* ragdoll = nullptr;
    LootObject* loot = nullptr;
    Rigidbody* pelvis = nullptr;
    Rigidbody* head = nullptr;
    int deaths = 0;

    // Parts are added and their fields assigned inside one construction scope. The no-ragdoll test
    // finds its error in the log straight after this call, so that check has run by the time the
    // scope closes, without waiting for a frame.
    void Build(bool withRagdoll, float destroyTimer = 10.0f) {
        // The layer needs its name before the body is built, because the ragdoll moves the bones
        // to the layer called "Hitbox" and the test looks it up by that name.
        engine().layers().SetName(9, "Hitbox");
        Engine::ConstructionScope scope(engine());
        zombie = &Make("Zombie");
        hub = &zombie->AddComponent<AIEventHandler>();
        vitals = &zombie->AddComponent<EntityVitals>();
        vitals->m_EntityType = EntityType::Normal;
        zombie->AddComponent<BoxCollider>();
        loot = &zombie->AddComponent<LootObject>();
        zombie->AddComponent<LootOnDeath>();
        GameObject& hips = Make("Hips", zombie);
        pelvis = &hips.AddComponent<Rigidbody>();
        hips.AddComponent<BoxCollider>();
        GameObject& skull = Make("Head", &hips);
        head = &skull.AddComponent<Rigidbody>();
        skull.AddComponent<BoxCollider>();
        if (withRagdoll) {
            ragdoll = &zombie->AddComponent<Ragdoll>();
            ragdoll->m_Pelvis = pelvis;
        }
        death = &zombie->AddComponent<EntityDeathHandler>();
        death->m_EnableRagdoll = true;
        death->m_Ragdoll = ragdoll;
        death->m_DestroyTimer = destroyTimer;
        // Counts every Death sent, so a test can tell one death from a repeated one.
        hub->Death.AddListener(Unowned([this] { ++deaths; }));
    }
    // A negative delta is damage. The result is the hub's own answer to the attempt, which turns
    // false once the creature is dead.
    bool Hit(float delta) { return hub->ChangeHealth.Try(std::make_shared<HealthEventData>(delta)); }
};

TEST_F(CreatureDeath, DamageIsScaledByStrengthClassAndHitBox) {
    Build(true);
    RunFrames(1);
    struct Case {
        EntityType type;
        float multiplier;
        float expectedLoss;
    };
    // Each case deals 40. Weak loses all of it, Normal 0.9 (36), Strong half (20) and God nothing.
    // The hit box factor multiplies on top: Strong with 2 gives 40 * 2 * 0.5 = 40. The cast value
    // 7 is scaled by the hit box alone: 40 * 0.5 = 20.
    for (const Case& c :
         {Case{EntityType::Weak, 1, 40}, Case{EntityType::Normal, 1, 36}, Case{EntityType::Strong, 1, 20},
          Case{EntityType::God, 1, 0}, Case{EntityType::Strong, 2, 40}, Case{static_cast<EntityType>(7), 0.5f, 20}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Refilling health for each case keeps the losses from adding up, which would kill the
        // zombie partway through the table.
        hub->Health.Set(100);
        vitals->m_EntityType = c.type;
        HitBox* box = head->GetComponent<HitBox>();
        ASSERT_NE(box, nullptr) << "the ragdoll gives every bone a hit box";
        box->m_DamageMultiplier = c.multiplier;
        box->ReceiveDamage(std::make_shared<HealthEventData>(-40.0f));
        EXPECT_FLOAT_EQ(100 - hub->Health.Get(), c.expectedLoss);
    }
}

TEST_F(CreatureDeath, TheSequenceRunsOnceOverTime) {
    Build(true, 10.0f);
    RunFrames(1);
    EXPECT_FALSE(loot->enabled()) << "a living body cannot be looted";
    EXPECT_TRUE(pelvis->isKinematic());
    EXPECT_EQ(pelvis->gameObject().layer(), LayerMask::NameToLayer("Hitbox"));

    // A Normal creature loses 54 from a hit of 60, so the first hit leaves it alive and the second
    // one kills it. Both are accepted; the third is refused.
    EXPECT_TRUE(Hit(-60));
    EXPECT_TRUE(Hit(-60));
    EXPECT_FALSE(Hit(-60)) << "a dead body takes no more";
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(analytics.analyticData->killCount, 1);
    EXPECT_TRUE(loot->enabled());
    EXPECT_FALSE(pelvis->isKinematic()) << "the body falls";
    EXPECT_EQ(head->gameObject().layer(), LayerMask::NameToLayer("Default"));

    // The steps bracket both timers: 2.9 s and 3.1 s lie either side of the freeze, 9.9 s and 10.2
    // s either side of the 10 s removal.
    RunSeconds(2.9f);
    EXPECT_FALSE(pelvis->isKinematic());
    RunSeconds(0.2f);
    EXPECT_TRUE(pelvis->isKinematic()) << "frozen where it fell after 3 s";
    // The Ref turns false when the object is destroyed, which the raw zombie pointer cannot show.
    Ref<GameObject> body = zombie;
    RunSeconds(6.8f);
    EXPECT_TRUE(body) << "still lies there";
    RunSeconds(0.3f);
    EXPECT_FALSE(body) << "gone 10 s after death";
    EXPECT_EQ(analytics.analyticData->killCount, 1);
}

TEST_F(CreatureDeath, ABodySwitchedOffBeforeTheFreezeStillFreezes) {
    Build(true);
    RunFrames(1);
    // Scaled by 0.9 this is still 180, enough to kill in one blow.
    Hit(-200);
    RunSeconds(1);
    // Only 1 s of the 3 s has passed, and no frame runs between this call and the check, so
    // switching off must itself freeze the bones.
    zombie->SetActive(false);
    EXPECT_TRUE(pelvis->isKinematic());
}

TEST_F(CreatureDeath, WithoutARagdollTheSequenceStillRuns) {
    Build(false);
    EXPECT_TRUE(log().Contains("The ragdoll option has been enabled but no ragdoll object is assigned!"));
    RunFrames(1);
    Hit(-200);
    EXPECT_EQ(deaths, 1);
    EXPECT_TRUE(loot->enabled());
}

TEST_F(CreatureDeath, MissingPartsAreErrorsNamingTheObject) {
    {
        // The deer's ragdoll gets no pelvis and the wolf has an AIAnimator without an Animator, so
        // each message must carry the name of its own object.
        Engine::ConstructionScope scope(engine());
        Make("Deer").AddComponent<Ragdoll>();
        GameObject& wolf = Make("Wolf");
        wolf.AddComponent<EntityEventHandler>();
        wolf.AddComponent<AIAnimator>();
    }
    RunFrames(1);
    EXPECT_TRUE(log().Contains("Ragdoll on \"Deer\": no pelvis assigned"));
    EXPECT_TRUE(log().Contains("AIAnimator on \"Wolf\": no animator found"));
}

TEST_F(CreatureDeath, HitsWeighTheReactionLayer) {
    Build(true);
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters.push_back({"Get Hit", AnimatorParameterType::Trigger, 0, 0, false});
    // Two layers are needed because the reaction weight is written to index 1.
    controller->layers.resize(2);
    Animator& animator = zombie->AddComponent<Animator>();
    animator.SetController(controller);
    zombie->AddComponent<AIAnimator>();
    RunFrames(1);
    // Weak creatures take damage unscaled, so the weight is simply the hit divided by 100: 30
    // gives 0.3 and 150 gives 1.5.
    vitals->m_EntityType = EntityType::Weak;
    Hit(-30);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.3f);
    EXPECT_TRUE(animator.IsTriggerSet("Get Hit"));
    Hit(-150);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 1.5f) << "not clamped";
}

} // namespace
} // namespace kindling::test
