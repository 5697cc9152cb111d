/*
 * Runs the player's metabolism on meters that live on the player hub, not in this component. Start
 * must first win the single instance and find a hub; only then does it run the base start and hook
 * into running, jumping and sleeping. Each Update handles stamina, then heavy breathing, then
 * thirst and hunger, and health regeneration last. Running and refilling are tied together by the
 * pause in the stamina regeneration data.
 */
#include "player/player_vitals.h"

#include "events/first_instance.h"
#include "platform/engine/time.h"
#include "rules/balance_manager.h"

#include <algorithm>
#include <cmath>

namespace kindling {
namespace {

/// A restored meter: within 0..100, and full when it is not a number.
float RestoredMeter(float value) {
    // The test for not-a-number comes first because comparisons with such a value are false and
    // the clamp would not catch it. Otherwise 140 becomes 100 and -5 becomes 0.
    return std::isnan(value) ? 100.0f : std::clamp(value, 0.0f, 100.0f);
}

} // namespace

PlayerVitals* PlayerVitals::Instance() {
    return FirstInstance<PlayerVitals>::Get();
}

PlayerEventHandler* PlayerVitals::Player() {
    return FindHub(*this, m_Player);
}

PlayerEventHandler* PlayerVitals::GetPlayerVital() {
    return Player();
}

void PlayerVitals::SetPlayerVital(float health, float stamina, float thirst, float hunger) {
    PlayerEventHandler* player = Player();
    if (!player) {
        Log::Error("PlayerVitals on \"" + name() + "\": no player hub, the saved vitals are not restored.");
        return;
    }
    player->Health.Set(RestoredMeter(health));
    player->Stamina.Set(RestoredMeter(stamina));
    player->Thirst.Set(RestoredMeter(thirst));
    player->Hunger.Set(RestoredMeter(hunger));
}

void PlayerVitals::ModifyStamina(float delta) {
    if (PlayerEventHandler* player = Player()) {
        // Overspending ends at exactly 0: with 10 left, a jump that takes 15 leaves 0, not -5. The
        // exact comparison with 0 in Update relies on this.
        player->Stamina.Set(std::clamp(player->Stamina.Get() + delta, 0.0f, 100.0f));
    }
}

void PlayerVitals::Start() {
    if (!FirstInstance<PlayerVitals>::ClaimOrDestroy(*this)) {
        return;
    }
    PlayerEventHandler* player = Player();
    if (!player) {
        Log::Error("PlayerVitals on \"" + name() +
                   "\": no player hub on the object or above it, the vitals are "
                   "disabled.");
        SetEnabled(false);
        return;
    }
    GenericVitals::Start();
    // Hooked up only after both checks, so neither a duplicate nor a component without a hub
    // leaves callbacks behind.
    player->Run.AddStartTryer({this, &PlayerVitals::TryStart_Run});
    player->Jump.AddStartListener({this, &PlayerVitals::OnStart_Jump});
    // Read only here: changing the switch after Start neither adds nor removes the listener.
    if (m_SleepRestoresHealth) {
        player->Sleep.AddStopListener({this, &PlayerVitals::OnStop_Sleep});
    }
}

float PlayerVitals::GetResistance() {
    return BalanceManager::Player::PlayerResistance();
}

bool PlayerVitals::TryStart_Run() {
    // Every attempt to run holds the refill back, also a refused one.
    m_StaminaRegeneration.Pause();
    PlayerEventHandler* player = Player();
    return player && player->Stamina.Get() > 0.0f;
}

void PlayerVitals::OnStart_Jump() {
    ModifyStamina(-m_JumpStaminaTake);
}

void PlayerVitals::OnStop_Sleep() {
    if (PlayerEventHandler* player = Player()) {
        player->ChangeHealth.Try(std::make_shared<HealthEventData>(100.0f));
    }
}

bool PlayerVitals::Try_ChangeHealth(const std::shared_ptr<HealthEventData>& data) {
    PlayerEventHandler* player = Player();
    if (!player || !data) {
        return false;
    }
    // Computed in floating point and held at 0: more than 100 defence absorbs everything, it never turns a hit
    // into healing or a heal into damage.
    const float defenseFactor = std::max(0.0f, 1.0f - static_cast<float>(player->Defense.Get()) / 100.0f);
    // The shared record is changed in place, so its other holders see the scaled amount too. With
    // 25 defence the factor is 0.75 and a hit of -40 becomes -30.
    data->Delta *= defenseFactor;
    return GenericVitals::Try_ChangeHealth(data);
}

void PlayerVitals::Update() {
    PlayerEventHandler* player = Player();
    // A stopped game clock is a pause too: stamina refills in real time and would otherwise keep going.
    if (m_StopMetabolism || !player || Time::timeScale() == 0.0f) {
        return;
    }
    const float frameTime = Time::deltaTime();
    const float now = Time::time();

    if (player->Run.Active) {
        // Repeated on each running frame, not just at the start, so the pause is renewed until the
        // run ends.
        m_StaminaRegeneration.Pause();
        ModifyStamina(-BalanceManager::Player::StaminaDepletionRate() * frameTime);
    } else if (m_StaminaRegeneration.CanRegenerate() && player->Stamina.Get() < 100.0f) {
        ModifyStamina(m_StaminaRegeneration.RegenDelta());
    }

    // Sounds only while stamina is empty and its refill is held back. With a spacing of 11
    // seconds, a sound at 20 allows the next one only after 31.
    if (!m_StaminaRegeneration.CanRegenerate() && player->Stamina.Get() == 0.0f &&
        now - m_LastHeavyBreathTime > m_BreathingHeavyDuration) {
        m_LastHeavyBreathTime = now;
        m_BreathingHeavyAudio.Play2D(ItemSelectionMethod::RandomlyButExcludeLast);
    }

    m_ThirstDepletion.Update(player->Thirst, player->ChangeHealth);
    m_HungerDepletion.Update(player->Hunger, player->ChangeHealth);

    // Read after the two depleters, which may just have taken health. A player at 0 is dead and
    // must not be healed back by regeneration.
    const float health = player->Health.Get();
    if (m_HealthRegeneration.CanRegenerate() && health > 0.0f && health < 100.0f) {
        TryRegenerate(*player, BalanceManager::Player::PlayerRegenRate() * frameTime);
    }
}

} // namespace kindling
