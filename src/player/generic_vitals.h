#pragma once

#include "events/entity_behaviour.h"
#include "events/health_event_data.h"
#include "platform/engine/ref.h"
#include "player/i_character_health.h"
#include "player/stat_regen_data.h"

#include <memory>
#include <string>

namespace kindling {

/// The vitals of anything that can be hurt: the one tryer of its hub's ChangeHealth and the only writer of Health.
/// It absorbs the resistance share of every hit, keeps health within 0..100, refuses any change to a dead body
/// (health exactly 0) and healing of a full one (exactly 100), and regenerates health m_Pause seconds after the last
/// damage. Creatures and structures regenerate in game time, so nothing heals while the game is paused.
///
/// Lifecycle: Start registers the tryer on the hub found on the object or above it and bridges the character
/// package's health component on the same object, if there is one. Update regenerates.
class GenericVitals : public EntityBehaviour {
public:
    GenericVitals() = default;

    StatRegenData m_HealthRegeneration;
    /// The character package's health component on the same object, if there is one (found at start).
    Ref<ICharacterHealth> m_vHealthController;
    /// The identity under which a creature is saved.
    std::string EntityID;
    /// The display and faction name of a creature.
    std::string EntityName;

    void Start() override;
    /// The package dealt `damage`: tried as a hit of that many points.
    virtual void EventHitBridge(int damage);
    /// The fraction of damage absorbed.
    virtual float GetResistance();
    void Update() override;
    /// The tryer of ChangeHealth. Damage (the record keeps its own Delta) is reduced by the resistance; a record
    /// whose Delta is not a number changes nothing.
    virtual bool Try_ChangeHealth(const std::shared_ptr<HealthEventData>& data);

    /// The designer fields, for this type and the vitals built on it (`fields` lists the fields of one of them).
    template <typename Fields>
    static void DescribeFields(Fields& fields) {
        fields.Field("m_HealthRegeneration", &GenericVitals::m_HealthRegeneration)
            .Field("EntityID", &GenericVitals::EntityID)
            .Field("EntityName", &GenericVitals::EntityName);
    }

protected:
    /// The hub's ChangeHealth tried with a new record of `delta`, for the per-frame regeneration.
    bool TryRegenerate(EntityEventHandler& entity, float delta);
};

} // namespace kindling
