/*
 * Enters the creature component types in the component registry, one call per type. Only types are
 * passed, so no component is created here. Derived or related types need their own entry, as
 * EntityVitals and AnimalVitals show. Planner actions and goals are not components and do not
 * belong here: MakeAction and MakeGoal create them by name.
 */
#include "creatures/creature_components.h"

#include "creatures/ai_animator.h"
#include "creatures/ai_brain.h"
#include "creatures/ai_settings.h"
#include "creatures/character_health.h"
#include "creatures/compound_optimizer.h"
#include "creatures/entity_death_handler.h"
#include "creatures/entity_manager.h"
#include "creatures/entity_vitals.h"
#include "creatures/loot_on_death.h"
#include "creatures/ragdoll.h"
#include "items/loot_object.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/data/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace kindling {

void RegisterCreatureComponents(ComponentRegistry& registry) {
    registry.Register<EntityVitals>();
    registry.Register<AnimalVitals>();
    registry.Register<EntityDeathHandler>();
    registry.Register<LootOnDeath>();
    registry.Register<Ragdoll>();
    registry.Register<AIAnimator>();
    registry.Register<AIBrain>();
    registry.Register<AISettings>();
    registry.Register<EntityManager>();
    registry.Register<CompoundOptimizer>();
    registry.Register<CharacterHealth>();
}

} // namespace kindling
