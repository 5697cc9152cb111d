/*
 * Applies a consumable's effects to the player, at most once per interval. Consume checks the
 * time, draws an amount for each effect present, plays the sound and finally records the time.
 */
#include "player/item_consumption.h"

#include "frontend/analytic_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"

#include <memory>

namespace kindling {
namespace {

float Draw(const ConsumableEffects::RandomInt& range) {
    return static_cast<float>(Random::Range(range.m_Min, range.m_Max));
}

void PlayConsumeSound(const std::string& clipName, float volume) {
    AudioSystem& audio = Engine::Current().System<AudioSystem>();
    if (const AudioClipPtr clip = audio.FindClip(clipName)) {
        audio.Play2D(clip, volume);
    } else {
        Log::Warning("ItemConsumption: no audio clip \"" + clipName + "\" to play as the consume sound.");
    }
}

} // namespace

bool ItemConsumption::Consume(PlayerEventHandler& player, const ConsumableEffects& effects) {
    const float now = Time::time();
    // The gap must exceed the interval: after eating at 10 s, a try at 13 s is refused and one at
    // 13.1 s passes. The initial minus infinity makes the first gap infinite.
    if (!(now - m_LastConsumeTime > CONSUME_INTERVAL)) {
        return false;
    }
    if (effects.thirstChange) {
        player.Thirst.Set(player.Thirst.Get() + Draw(*effects.thirstChange));
    }
    if (effects.hungerChange) {
        AnalyticManager::FoodConsumed();
        player.Hunger.Set(player.Hunger.Get() + Draw(*effects.hungerChange));
    }
    if (effects.healthChange) {
        // The result is not looked at: a refused health change still counts as a consumption and
        // returns true.
        player.ChangeHealth.Try(std::make_shared<HealthEventData>(Draw(*effects.healthChange)));
    }
    if (!effects.consumeSound.empty()) {
        PlayConsumeSound(effects.consumeSound, m_ConsumeVolume);
    }
    m_LastConsumeTime = now;
    return true;
}

} // namespace kindling
