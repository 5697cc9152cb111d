/*
 * Checks how GenericVitals guards a creature's health. A change enters as a HealthEventData record
 * through the hub's ChangeHealth; the vitals accept or refuse it, reduce damage by a tenth and
 * write Health, and listeners hear accepted records only. Regeneration sends its heals through the
 * same event, one record per frame. A health component of the character package is joined on as
 * well: its damage enters the hub and the resulting health goes back. The vitals need a frame to
 * start before any of this works.
 */
#include "player/generic_vitals.h"

#include "events/entity_event_handler.h"
#include "player/i_character_health.h"
#include "support/engine_fixture.h"

#include <memory>
#include <vector>

namespace kindling::test {
namespace {

/// The character package's health component as far as the vitals see it.
class PackageHealth : public Component, public ICharacterHealth {
public:
    // Holds the one listener that the vitals register. Tests call it directly to play damage
    // coming from the package, as a positive number.
    Callback<void(int)> damageReceived;
    int health = 100;

    void AddDamageReceivedListener(Callback<void(int)> listener) override { damageReceived = listener; }
    // The value is the new health, not a difference, so it replaces what was stored.
    void ChangeHealth(int value) override { health = value; }
};

/// A creature: a hub and the base vitals.
class CreatureVitals : public EngineTest {
protected:
    GameObject& wolf = Make("Wolf");
    EntityEventHandler& entity = wolf.AddComponent<EntityEventHandler>();
    GenericVitals& vitals = wolf.AddComponent<GenericVitals>();
    std::vector<float> heard;

    CreatureVitals() {
        entity.ChangeHealth.AddListener(
            Unowned([this](const std::shared_ptr<HealthEventData>& data) { heard.push_back(data->Delta); }));
        // The first frame starts the vitals; the tests rely on that before they send changes.
        RunFrames(1);
    }
    bool Hit(float delta) { return entity.ChangeHealth.Try(std::make_shared<HealthEventData>(delta)); }
};

TEST_F(CreatureVitals, TheBaseAbsorbsATenthAndLeavesTheRecordAlone) {
    auto record = std::make_shared<HealthEventData>(-20.0f);
    EXPECT_TRUE(entity.ChangeHealth.Try(record));
    // A tenth of 20 is absorbed, so 18 is taken from 100. The record and the listeners still show
    // the full -20.
    EXPECT_FLOAT_EQ(entity.Health.Get(), 82);
    EXPECT_EQ(record->Delta, -20.0f);
    EXPECT_EQ(heard, std::vector<float>{-20});
    entity.Health.Set(100);
    EXPECT_FALSE(Hit(5)) << "no heal at full health";
    entity.Health.Set(0);
    EXPECT_FALSE(Hit(-5));
    // The refused heal and the refused hit on a dead creature were not passed on; only the first
    // hit was heard.
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(CreatureVitals, RegenerationRunsInGameTimeOnly) {
    entity.Health.Set(50);
    RunSeconds(1);
    // One second at 10 per second lifts 50 to 60. The tolerance is a little over one frame's heal,
    // 10 / 60 or about 0.17.
    EXPECT_NEAR(entity.Health.Get(), 60, 0.2f) << "10 per second by default";

    Hit(-10);
    const float hurt = entity.Health.Get();
    RunSeconds(1.9f);
    EXPECT_FLOAT_EQ(entity.Health.Get(), hurt) << "waits 2 s after damage";

    // Paused or frozen by a window: nothing regenerates and nobody hears an empty heal.
    engine().time().SetTimeScale(0);
    heard.clear();
    // Ten real seconds at time scale 0 must not use up the wait after damage.
    RunFrames(600);
    EXPECT_FLOAT_EQ(entity.Health.Get(), hurt);
    engine().time().SetTimeScale(1);
    // 1.9 s and 0.05 s of game time are still under the 2 s wait.
    RunSeconds(0.05f);
    EXPECT_FLOAT_EQ(entity.Health.Get(), hurt) << "the pause still had a tenth of a second to go";
    ASSERT_TRUE(heard.empty());

    engine().time().SetTimeScale(0);
    RunFrames(600);
    // Setting Health directly is not a hit, so it does not restart the wait.
    entity.Health.Set(50);
    RunFrames(600);
    EXPECT_EQ(entity.Health.Get(), 50.0f);
    EXPECT_TRUE(heard.empty());

    // At double speed a real second is two of game time.
    engine().time().SetTimeScale(2);
    RunFrames(60);
    // 60 frames at double speed are two game seconds, worth 20 points. One such frame heals 0.33,
    // so the tolerance allows for a frame spent on the rest of the wait.
    EXPECT_NEAR(entity.Health.Get(), 70, 0.4f);
}

TEST_F(CreatureVitals, EachFrameOfRegenerationIsItsOwnRecord) {
    std::vector<std::shared_ptr<HealthEventData>> kept;
    // Keeps the shared records themselves, not copies of their values, so a record reused by a
    // later frame would show up here.
    entity.ChangeHealth.AddListener(
        Unowned([&kept](const std::shared_ptr<HealthEventData>& data) { kept.push_back(data); }));
    entity.Health.Set(50);
    RunFrames(2);
    engine().time().SetTimeScale(2); // a longer frame heals more, in a new record
    RunFrames(1);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NE(kept[0], kept[1]);
    EXPECT_FLOAT_EQ(kept[0]->Delta, 10.0f * kFrameTime) << "never rewritten by a later frame";
    EXPECT_FLOAT_EQ(kept[2]->Delta, 20.0f * kFrameTime);
}

TEST_F(CreatureVitals, DisabledRegenerationAndTheDeadStayPut) {
    vitals.m_HealthRegeneration.m_Enabled = false;
    entity.Health.Set(50);
    // Three seconds is longer than the wait after damage and would be worth 30 points if
    // regeneration ran.
    RunSeconds(3);
    EXPECT_EQ(entity.Health.Get(), 50.0f);

    vitals.m_HealthRegeneration.m_Enabled = true;
    // Zero health counts as dead, and regeneration must not bring the creature back.
    entity.Health.Set(0);
    RunSeconds(3);
    EXPECT_EQ(entity.Health.Get(), 0.0f);
    EXPECT_TRUE(heard.empty());
}

TEST_F(CreatureVitals, ThePackageHealthIsBridgedBothWays) {
    GameObject& bandit = Make("Bandit");
    auto& hub = bandit.AddComponent<EntityEventHandler>();
    auto& package = bandit.AddComponent<PackageHealth>();
    bandit.AddComponent<GenericVitals>();
    // The vitals register their listener while starting, so damageReceived is empty before this
    // frame.
    RunFrames(1);
    ASSERT_TRUE(package.damageReceived);

    package.damageReceived(15);
    // 15 less a tenth is 13.5, which leaves 86.5 on the hub; the package takes whole numbers and
    // gets 86.
    EXPECT_FLOAT_EQ(hub.Health.Get(), 86.5f);
    EXPECT_EQ(package.health, 86) << "rounded toward zero";

    package.damageReceived(200);
    // 180 after absorption is more than the 86.5 left, so health stops at zero on both sides.
    EXPECT_EQ(hub.Health.Get(), 0.0f);
    EXPECT_EQ(package.health, 0);
}

using VitalsAlone = EngineTest;

TEST_F(VitalsAlone, WithoutAHubTheyLogAndStandDown) {
    auto& vitals = Make("Rock").AddComponent<GenericVitals>();
    RunFrames(2);
    // Two frames give exactly one message, since the component disables itself after logging.
    EXPECT_EQ(log().errors(), std::vector<std::string>{"GenericVitals on \"Rock\": no entity hub on the object or "
                                                       "above it, the vitals are disabled."});
    EXPECT_FALSE(vitals.enabled());
}

} // namespace
} // namespace kindling::test
