#pragma once

#include "frontend/analytic_data.h"
#include "platform/engine/component.h"

#include <memory>
#include <string_view>

namespace kindling {

/// Keeps the statistics of the current game. The first one created claims the place and survives scene changes;
/// a later one destroys its own object at creation. The counting operations are static and do nothing while
/// there is no manager, so the places that count need not care whether analytics run.
class AnalyticManager : public Component {
public:
    AnalyticManager() = default;

    /// The manager that claimed the place, or nullptr.
    static AnalyticManager* instance();

    /// The current game's counters; a new game puts a fresh record here, loading the saved one.
    std::shared_ptr<AnalyticData> analyticData = std::make_shared<AnalyticData>();

    /// A creature's attack landed on `victim`; only hits on the player are remembered.
    static void SetLastKnownHitter(std::string_view theHitter, std::string_view victim);
    /// A mineable object was used up; chopped trees and mined ore rocks are told apart by their object names.
    static void AddMineableObject(std::string_view gameObjectName);
    static void FoodConsumed();
    static void AddKillCount();
    static void ItemCrafted();
    static void AddObjectPlaced();
    static void HaveUsedLight();

    void Awake() override;

private:
    /// The record to count into, or nullptr without a manager or record.
    static AnalyticData* Counters();
};

} // namespace kindling
