/*
 * Switches registered objects on and off by their distance from the player, spreading the work
 * over many frames. RegisterSelf files an object in the list for its type and makes a first
 * decision at once; the coroutine begun by Start then walks the lists in turn, without end. Both
 * measure from PlayerPosition, and without a player neither changes an object's state. Lists may
 * grow while the coroutine waits, which is why it steps by index and not by iterator.
 */
#include "creatures/entity_manager.h"

#include "creatures/compound_optimizer.h"
#include "events/game_controller.h"
#include "events/player_event_handler.h"
#include "platform/data/enum_name.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "rules/static_values.h"

namespace kindling {

std::span<const EnumName> EnumNamesOf(EntityManager::EntityType) {
    static constexpr EnumName kNames[] = {
        {"GENERAL", 0}, {"ITEMPICKUP", 1}, {"MINEABLE", 2}, {"COMPOUND", 3}, {"BUILDING", 4}};
    return kNames;
}

void EntityManager::Start() {
    StartCheckingCycle();
}

float EntityManager::DistanceActivate() const {
    switch (
        PlayerPrefs::GetInt(StaticValues::PlayerPrefs::VISIBILITY, StaticValues::GameSettings::DEFAULT_VISIBILITY)) {
    case 0:
        return 50.0f;
    case 1:
        return 60.0f;
    case 2:
        return 70.0f;
    case 3:
        return 80.0f;
    default:
        return 100.0f;
    }
}

bool EntityManager::PlayerPosition(Vector3& position) {
    if (!player) {
        // The local player found here is kept in the field, so the lookup is repeated only while
        // the reference is empty, as after the player object is destroyed.
        if (PlayerEventHandler* local = GameController::LocalPlayer()) {
            player = Ref<GameObject>(&local->gameObject());
        }
    }
    if (!player) {
        return false;
    }
    position = player->transform().position();
    return true;
}

void EntityManager::RegisterSelf(GameObject& object, EntityType type) {
    Vector3 from;
    const bool hasPlayer = PlayerPosition(from);
    // At visibility 2 the activation distance is 70 and this limit 105. An object 90 away
    // therefore stays on when it registers, and the cycle switches it off later if its own limit
    // is 70.
    const bool far = hasPlayer && Vector3::Distance(object.transform().position(), from) >= DistanceRegistration();
    switch (type) {
    case EntityType::GENERAL:
    case EntityType::ITEMPICKUP:
    case EntityType::MINEABLE: {
        auto& list = type == EntityType::GENERAL      ? m_Lists.entities
                     : type == EntityType::ITEMPICKUP ? m_Lists.itemPickups
                                                      : m_Lists.mineables;
        list.emplace_back(&object);
        if (far) {
            object.SetActive(false);
        }
        break;
    }
    case EntityType::COMPOUND:
        // An object without the optimizer component is not listed at all.
        if (auto* compound = object.GetComponent<CompoundOptimizer>()) {
            m_Lists.compounds.emplace_back(compound);
            if (far) {
                compound->DeactivateCompound();
            }
        }
        break;
    default:
        break;
    }
}

void EntityManager::ActivateAllEntity() {
    for (auto* list : {&m_Lists.entities, &m_Lists.itemPickups, &m_Lists.mineables}) {
        for (const Ref<GameObject>& object : *list) {
            if (object) {
                object->SetActive(true);
            }
        }
    }
}

void EntityManager::StartCheckingCycle() {
    StartCoroutine(C_CheckingCycle());
}

Routine EntityManager::C_CheckList(std::vector<Ref<GameObject>>& list, bool mineables) {
    int handled = 0;
    // The size is read afresh each step, so what registers during the pass is handled when it lies ahead.
    for (size_t i = 0; i < list.size();) {
        if (!list[i]) {
            // Erasing moves the next entry into slot i, so the index must stay put or that entry
            // would be skipped.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Vector3 from;
        if (PlayerPosition(from)) {
            // Mineables stay on 2.5 times as far out: 175 where other objects stop at 70.
            const float limit = mineables ? DistanceMineables() : DistanceActivate();
            list[i]->SetActive(Vector3::Distance(list[i]->transform().position(), from) <= limit);
        }
        ++i;
        // The count is tested before it is raised, so the waits fall after the 1st, 26th and 51st
        // object. A list of 30 live objects takes two waits.
        if (handled++ % kObjectsPerFrame == 0) {
            co_await WaitForEndOfFrame{};
        }
    }
}

Routine EntityManager::C_CheckingCycle() {
    co_await WaitForEndOfFrame{};
    while (true) {
        co_await C_CheckList(m_Lists.entities, false);
        co_await C_CheckList(m_Lists.itemPickups, false);
        co_await C_CheckList(m_Lists.mineables, true);
        for (size_t i = 0; i < m_Lists.compounds.size();) {
            CompoundOptimizer* compound = m_Lists.compounds[i].get();
            if (!compound) {
                m_Lists.compounds.erase(m_Lists.compounds.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            Vector3 from;
            if (PlayerPosition(from)) {
                // Compounds are judged by their own zone, so the visibility preference plays no
                // part here.
                if (Vector3::Distance(compound->transform().position(), from) > compound->ActivateZone()) {
                    compound->DeactivateCompound();
                } else {
                    compound->ActivateCompound();
                }
            }
            ++i;
            // One compound is handled per frame, against up to 25 objects from the other lists.
            co_await WaitForEndOfFrame{};
        }
        // A pass over nothing still yields the frame, so an empty registry never spins.
        co_await WaitForEndOfFrame{};
    }
}

} // namespace kindling
