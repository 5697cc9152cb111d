/*
 * Counts game events into one record that static functions reach through the manager holding the
 * claim. Each call fetches the record again through Counters, so a record swapped in by a new game
 * receives the next event. An event that finds no manager or no record is dropped, not queued.
 */
#include "frontend/analytic_manager.h"

#include "events/first_instance.h"
#include "platform/engine/engine.h"

namespace kindling {
namespace {

// Object names the designers give the player and the used-up mineables.
constexpr std::string_view PLAYER_OBJECT_NAME = "Male_Player";
// The "(Clone)" suffix is part of the compared text, so an object named just "Empty Tree" would
// not be counted.
constexpr std::string_view CHOPPED_TREE_NAME = "Empty Tree(Clone)";
constexpr std::string_view METAL_ROCK_NAME = "Rock_Metal";
constexpr std::string_view STONE_ROCK_NAME = "Rock_Normal";

} // namespace

AnalyticManager* AnalyticManager::instance() {
    return FirstInstance<AnalyticManager>::Get();
}

void AnalyticManager::Awake() {
    // Only the instance that wins the claim is kept across scene loads; a losing duplicate is
    // being destroyed and must not be marked to survive.
    if (FirstInstance<AnalyticManager>::ClaimOrDestroy(*this)) {
        gameObject().engine().DontDestroyOnLoad(gameObject());
    }
}

AnalyticData* AnalyticManager::Counters() {
    AnalyticManager* manager = instance();
    return manager ? manager->analyticData.get() : nullptr;
}

void AnalyticManager::SetLastKnownHitter(std::string_view theHitter, std::string_view victim) {
    AnalyticData* data = Counters();
    // The match is exact, so renaming the player object without changing the constant would stop
    // hits from being recorded.
    if (data && victim == PLAYER_OBJECT_NAME) {
        data->lastKnownHitter = theHitter;
    }
}

void AnalyticManager::AddMineableObject(std::string_view gameObjectName) {
    AnalyticData* data = Counters();
    if (!data) {
        return;
    }
    if (gameObjectName == CHOPPED_TREE_NAME) {
        ++data->treeChopped;
    } else if (gameObjectName == METAL_ROCK_NAME || gameObjectName == STONE_ROCK_NAME) {
        ++data->oreMined;
    }
}

void AnalyticManager::FoodConsumed() {
    if (AnalyticData* data = Counters()) {
        ++data->foodConsumed;
    }
}

void AnalyticManager::AddKillCount() {
    if (AnalyticData* data = Counters()) {
        ++data->killCount;
    }
}

void AnalyticManager::ItemCrafted() {
    if (AnalyticData* data = Counters()) {
        ++data->itemCrafted;
    }
}

void AnalyticManager::AddObjectPlaced() {
    if (AnalyticData* data = Counters()) {
        ++data->objectPlaced;
    }
}

void AnalyticManager::HaveUsedLight() {
    if (AnalyticData* data = Counters()) {
        data->haveUsedLight = true;
    }
}

} // namespace kindling
