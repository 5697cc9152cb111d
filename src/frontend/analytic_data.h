#pragma once

#include "platform/math/vector3.h"

#include <string>

namespace kindling {

/// The counters of the current game, saved with it and reported when the player dies. The member order is the
/// order the save writes them.
struct AnalyticData {
    /// Object name of the last creature that hit the player.
    std::string lastKnownHitter = "Nothing";
    int treeChopped = 0;
    int oreMined = 0;
    int foodConsumed = 0;
    int killCount = 0;
    int itemCrafted = 0;
    int objectPlaced = 0;
    /// Metres walked, sampled while a game runs.
    float walkDistance = 0.0f;
    bool haveUsedLight = false;
    /// The player's position at the previous walk sample; far away at first, so the first sample counts nothing.
    Vector3 lastPlayerPosition{10000.0f, 10000.0f, 10000.0f};

    /// Play time since the game scene was created, from the progress record; 0 without one.
    float totalLifeSeconds() const;
    float totalLifeMinutes() const { return totalLifeSeconds() / 60.0f; }
};

} // namespace kindling
