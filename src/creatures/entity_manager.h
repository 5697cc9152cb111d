#pragma once

#include "events/mono_singleton.h"
#include "platform/data/enum_name.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <span>
#include <vector>

namespace kindling {

class CompoundOptimizer;
class GameObject;

/// The registry that keeps far objects switched off: creatures, item pickups, mineables and compounds register when
/// they start, and a checking cycle, a few dozen objects a frame, sets each one active when the player is near and
/// inactive when far. The distances follow the stored "visibility" preference, read afresh at every use.
///
/// Destroyed objects leave their lists as the cycle meets them and are never touched.
///
/// Lifecycle: Awake makes it the instance; Start begins the checking cycle, which runs as long as it lives.
class EntityManager : public MonoSingleton<EntityManager> {
public:
    enum class EntityType : int { GENERAL = 0, ITEMPICKUP = 1, MINEABLE = 2, COMPOUND = 3, BUILDING = 4 };

    /// The player's object; when none is set, the local player's.
    Ref<GameObject> player;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("player", &EntityManager::player);
    }

    void Start() override;

    /// Lists the object under its type; one at 1.5 × the activation distance or more is switched off at once.
    /// Buildings (and unknown types) are accepted and left alone.
    void RegisterSelf(GameObject& object, EntityType type);
    /// Switches on every listed creature, pickup and mineable (compounds are left as they are).
    void ActivateAllEntity();
    /// Starts one more checking cycle.
    void StartCheckingCycle();

    /// The activation distance D by "visibility": 0 → 50, 1 → 60, 2 → 70, 3 → 80, anything else 100. An unset
    /// preference reads as its default level, 4.
    float DistanceActivate() const;
    float DistanceMineables() const { return 2.5f * DistanceActivate(); }
    float DistanceRegistration() const { return 1.5f * DistanceActivate(); }

    const std::vector<Ref<GameObject>>& allEntities() const { return m_Lists.entities; }
    const std::vector<Ref<GameObject>>& allItemPickups() const { return m_Lists.itemPickups; }
    const std::vector<Ref<GameObject>>& allMineables() const { return m_Lists.mineables; }
    const std::vector<Ref<CompoundOptimizer>>& allCompound() const { return m_Lists.compounds; }

    /// Objects of one list examined between two waits of the cycle.
    static constexpr int kObjectsPerFrame = 25;

private:
    Routine C_CheckingCycle();
    Routine C_CheckList(std::vector<Ref<GameObject>>& list, bool mineables);
    /// Where distances are measured from; false without a player.
    bool PlayerPosition(Vector3& position);

    /// Run-time state, never copied from a template.
    struct Lists {
        std::vector<Ref<GameObject>> entities;
        std::vector<Ref<GameObject>> itemPickups;
        std::vector<Ref<GameObject>> mineables;
        std::vector<Ref<CompoundOptimizer>> compounds;
    } m_Lists;
};

std::span<const EnumName> EnumNamesOf(EntityManager::EntityType);

} // namespace kindling
