/*
 * Maps type names from the data to new actions and goals that the caller owns. Names must match
 * exactly, including case; any other gives null, which AIBrain logs and skips. A new type needs
 * its own branch here before data can name it.
 */
#include "creatures/ai_catalog.h"

#include "creatures/obstacle_goals.h"
#include "creatures/player_goals.h"

namespace kindling {

std::unique_ptr<Action> MakeAction(std::string_view type) {
    if (type == "ChaseObstacle") {
        return std::make_unique<ChaseObstacle>();
    }
    if (type == "AttackObstacle") {
        return std::make_unique<AttackObstacle>();
    }
    if (type == "Chase") {
        return std::make_unique<Chase>();
    }
    if (type == "Attack") {
        return std::make_unique<Attack>();
    }
    return nullptr;
}

std::unique_ptr<Goal> MakeGoal(std::string_view type) {
    if (type == "DestroyObstacle") {
        return std::make_unique<DestroyObstacle>();
    }
    if (type == "KillPlayer") {
        return std::make_unique<KillPlayer>();
    }
    return nullptr;
}

} // namespace kindling
