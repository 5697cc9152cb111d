/*
 * Holds the string keys that goals and actions share, so that the effect of one action and the
 * precondition of another meet under the same text, and the parameter names handed to the
 * animator.
 */
#pragma once

namespace kindling {

/// The planner's world-state keys and the animator parameters the creature logic drives.
struct HelpStrings {
    struct AI {
        static constexpr const char* IS_PLAYER_DEAD = "Is Player Dead";
        static constexpr const char* IS_PLAYER_IN_SIGHT = "Player in sight";
        static constexpr const char* CAN_ATTACK_PLAYER = "Can Attack Player";
        static constexpr const char* NEXT_TO_FOOD = "Next To Food";
        static constexpr const char* IS_HUNGRY = "Is Hungry";
        static constexpr const char* IS_OBSTACLE_DESTROYED = "Obstacle destroyed";
        static constexpr const char* IS_OBSTACLE_IN_SIGHT = "Obstacle in sight";
        static constexpr const char* CAN_ATTACK_OBSTACLE = "Can Attack Obstacle";

        // Walk and Run are toggled as flags, while Attack is fired as a trigger.
        static constexpr const char* ANIMATOR_PARAM_WALK = "Walk";
        static constexpr const char* ANIMATOR_PARAM_RUN = "Run";
        static constexpr const char* ANIMATOR_PARAM_EAT = "Eat";
        static constexpr const char* ANIMATOR_PARAM_ATTACK = "Attack";
    };
};

} // namespace kindling
