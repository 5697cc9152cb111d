#include "player/generic_vitals.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

namespace kindling {

void GenericVitals::Start() {
    EntityEventHandler* entity = Entity();
    if (!entity) {
        Log::Error(componentType().name + " on \"" + name() +
                   "\": no entity hub on the object or above it, the vitals are disabled.");
        SetEnabled(false);
        return;
    }
    // Bound through the virtual member, so the most derived override decides.
    entity->ChangeHealth.SetTryer({this, &GenericVitals::Try_ChangeHealth});

    m_vHealthController = gameObject().GetComponent<ICharacterHealth>();
    if (ICharacterHealth* package = m_vHealthController.get()) {
        package->AddDamageReceivedListener({this, &GenericVitals::EventHitBridge});
    }
}

void GenericVitals::EventHitBridge(int damage) {
    if (EntityEventHandler* entity = Entity()) {
        entity->ChangeHealth.Try(std::make_shared<HealthEventData>(-static_cast<float>(damage)));
    }
}

float GenericVitals::GetResistance() {
    return 0.1f;
}

void GenericVitals::Update() {
    EntityEventHandler* entity = Entity();
    if (!entity || !m_HealthRegeneration.CanRegenerate()) {
        return;
    }
    const float health = entity->Health.Get();
    const float delta = m_HealthRegeneration.GameTimeRegenDelta();
    // A stopped game clock gives no delta: nothing is tried, so no listener hears an empty heal.
    if (health > 0.0f && health < 100.0f && delta > 0.0f) {
        TryRegenerate(*entity, delta);
    }
}

bool GenericVitals::Try_ChangeHealth(const std::shared_ptr<HealthEventData>& data) {
    EntityEventHandler* entity = Entity();
    if (!entity || !data || std::isnan(data->Delta)) {
        return false;
    }
    const float health = entity->Health.Get();
    if (health == 0.0f) {
        return false;
    }
    float delta = data->Delta;
    if (delta > 0.0f && health == 100.0f) {
        return false;
    }
    if (delta < 0.0f) {
        // A resistance above 1 absorbs the whole hit rather than turning it into healing.
        delta *= std::max(0.0f, 1.0f - GetResistance());
    }
    entity->Health.Set(std::clamp(health + delta, 0.0f, 100.0f));
    if (ICharacterHealth* package = m_vHealthController.get()) {
        package->ChangeHealth(static_cast<int>(entity->Health.Get()));
    }
    if (delta < 0.0f) {
        m_HealthRegeneration.Pause();
    }
    return true;
}

bool GenericVitals::TryRegenerate(EntityEventHandler& entity, float delta) {
    // A fresh record each frame: a listener may keep the one it heard.
    return entity.ChangeHealth.Try(std::make_shared<HealthEventData>(delta));
}

} // namespace kindling
