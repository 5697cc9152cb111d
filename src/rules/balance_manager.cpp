/*
 * Works out the game's tuning numbers at each read from constants in StaticValues, from research
 * through Stepped, and from the days survived through DayStepped. Because nothing is cached, a
 * finished technology or a new day counts from the next call. The step tables hold complete values
 * that replace the base, so a change to a base constant does not move the researched values.
 */
#include "rules/balance_manager.h"

#include "platform/engine/engine.h"
#include "research/research_controller.h"
#include "rules/static_values.h"
#include "world/progress_manager.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kindling {
namespace {

using Tech = StaticValues::Technology;
using Base = StaticValues::BalanceSettings;

// One row of a step table: a technology id and the full value that applies once it is researched.
// The id is compared as text, so it must equal what Technology::GetTechID gives for that node.
template <typename T>
struct ResearchStep {
    std::string_view tech;
    T value;
};

/// The value of the highest researched step; steps are listed highest first, so a higher step wins whether or
/// not the ones below it are researched.
template <typename T, size_t N>
T Stepped(T base, const std::array<ResearchStep<T>, N>& highestFirst) {
    // The engine is tested first so that Instance is not called without one.
    const ResearchController* research = Engine::TryCurrent() ? ResearchController::Instance() : nullptr;
    if (!research) {
        return base;
    }
    // The first match ends the search, and steps do not add up: in RESISTANCE_STEPS, levels 1 and
    // 3 together give 0.12, and level 5 alone gives 0.13.
    for (const ResearchStep<T>& step : highestFirst) {
        if (research->IsTechResearched(step.tech)) {
            return step.value;
        }
    }
    return base;
}

// Counts 0 days without an engine or a progress record, which leaves DayStepped at its initial
// value.
int TotalDays() {
    const ProgressManager* progress = Engine::TryCurrent() ? ProgressManager::Instance() : nullptr;
    return progress ? progress->progressData.TotalDays() : 0;
}

/// initial + days × delta, truncated toward zero, at most `max`.
int DayStepped(float initial, float delta, int max) {
    // The product is formed before truncation, so fractions of a step build up over the days. With
    // initial 1, delta 0.5 and max 3, 3 days give 2.5 and so 2, while 10 days give 6, cut to 3.
    // Only the upper end is limited.
    return std::min(static_cast<int>(static_cast<float>(TotalDays()) * delta + initial), max);
}

// Rows must stay in descending level order: with level 1 on top, its 0.11 would win even after
// level 5. This table uses the odd levels of the line and REGEN_STEPS the even ones, so each level
// improves one of the two.
constexpr std::array<ResearchStep<float>, 3> RESISTANCE_STEPS = {
    {{Tech::CAT02_SUB01_TECH05, 0.13f}, {Tech::CAT02_SUB01_TECH03, 0.12f}, {Tech::CAT02_SUB01_TECH01, 0.11f}}};
constexpr std::array<ResearchStep<float>, 2> REGEN_STEPS = {
    {{Tech::CAT02_SUB01_TECH04, 1.2f}, {Tech::CAT02_SUB01_TECH02, 1.1f}}};
// These are rates of loss, so the values fall as the level rises: 4.5, 4.0, then 3.5. The hunger
// table below runs the same way, from 0.063 to 0.056.
constexpr std::array<ResearchStep<float>, 3> STAMINA_STEPS = {
    {{Tech::CAT02_SUB02_TECH05, 3.5f}, {Tech::CAT02_SUB02_TECH03, 4.0f}, {Tech::CAT02_SUB02_TECH01, 4.5f}}};
constexpr std::array<ResearchStep<float>, 2> HUNGER_STEPS = {
    {{Tech::CAT02_SUB02_TECH04, 0.056f}, {Tech::CAT02_SUB02_TECH02, 0.063f}}};
// Ranged damage takes the odd levels of this line and melee damage the even ones; with levels 1 to
// 4 researched, both stand at 1.2.
constexpr std::array<ResearchStep<float>, 3> RANGE_DAMAGE_STEPS = {
    {{Tech::CAT03_SUB01_TECH05, 1.3f}, {Tech::CAT03_SUB01_TECH03, 1.2f}, {Tech::CAT03_SUB01_TECH01, 1.1f}}};
constexpr std::array<ResearchStep<float>, 2> MELEE_DAMAGE_STEPS = {
    {{Tech::CAT03_SUB01_TECH04, 1.2f}, {Tech::CAT03_SUB01_TECH02, 1.1f}}};
constexpr std::array<ResearchStep<float>, 3> STRUCTURE_STEPS = {
    {{Tech::CAT04_SUB02_TECH05, 1.3f}, {Tech::CAT04_SUB02_TECH03, 1.2f}, {Tech::CAT04_SUB02_TECH01, 1.1f}}};
// Only levels 3 and 5 count here; with levels 1 and 2 researched the turret multiplier is still
// its base.
constexpr std::array<ResearchStep<float>, 2> TURRET_STEPS = {
    {{Tech::CAT04_SUB01_TECH05, 1.2f}, {Tech::CAT04_SUB01_TECH03, 1.1f}}};
constexpr std::array<ResearchStep<int>, 3> TREE_STEPS = {
    {{Tech::CAT01_SUB01_TECH05, 260}, {Tech::CAT01_SUB01_TECH03, 240}, {Tech::CAT01_SUB01_TECH01, 220}}};
// Both ore tables follow the same three technologies, and each sulfur value is half the metal one:
// level 3 gives 360 and 180. Changing one table alone breaks that ratio.
constexpr std::array<ResearchStep<int>, 3> METAL_ORE_STEPS = {
    {{Tech::CAT01_SUB02_TECH05, 390}, {Tech::CAT01_SUB02_TECH03, 360}, {Tech::CAT01_SUB02_TECH01, 330}}};
constexpr std::array<ResearchStep<int>, 3> SULFUR_ORE_STEPS = {
    {{Tech::CAT01_SUB02_TECH05, 195}, {Tech::CAT01_SUB02_TECH03, 180}, {Tech::CAT01_SUB02_TECH01, 165}}};

} // namespace

int BalanceManager::General::DayLengthInSecond() {
    return Base::General::DAY_LENGTH_IN_INSECOND;
}

// The initial count and the delta are floats and the limit is an int; DayStepped does the
// rounding, so callers get whole groups.
int BalanceManager::Spawn::AllowedSpawnCount() {
    return DayStepped(InitialSpawnCount(), DeltaSpawnGroup(), MaxGroupSpawn());
}
float BalanceManager::Spawn::InitialSpawnCount() {
    return Base::Spawn::INITIAL_SPAWN_GROUP_COUNT;
}
float BalanceManager::Spawn::DeltaSpawnGroup() {
    return Base::Spawn::DELTA_SPAWN_GROUP_COUNT;
}
int BalanceManager::Spawn::MaxGroupSpawn() {
    return Base::Spawn::MAX_GROUP_SPAWN;
}

int BalanceManager::Invasion::AllowedInvaderCount() {
    return DayStepped(InitialInvaderSpawn(), DeltaInvaderSpawn(), MaxInvaderSpawn());
}
float BalanceManager::Invasion::InitialInvaderSpawn() {
    return Base::Invasion::INITIAL_INVADER_SPAWN;
}
float BalanceManager::Invasion::DeltaInvaderSpawn() {
    return Base::Invasion::DELTA_INVADER_SPAWN;
}
int BalanceManager::Invasion::MaxInvaderSpawn() {
    return Base::Invasion::MAX_INVADER_SPAWN;
}

float BalanceManager::Player::PlayerResistance() {
    // The player's base resistance is the human one.
    return Stepped(Base::Creature::HUMAN_RESISTANCE, RESISTANCE_STEPS);
}
float BalanceManager::Player::PlayerRegenRate() {
    return Stepped(Base::Creature::HUMAN_REGEN_RATE, REGEN_STEPS);
}
float BalanceManager::Player::StaminaDepletionRate() {
    return Stepped(Base::Player::STAMINA_DEPLETION_RATE, STAMINA_STEPS);
}
float BalanceManager::Player::HungerDepletionRate() {
    return Stepped(Base::Player::HUNGER_DEPLETION_RATE, HUNGER_STEPS);
}
// Unlike stamina and hunger, thirst has no step table, so research does not slow it.
float BalanceManager::Player::ThirstDepletionRate() {
    return Base::Player::THIRST_DEPLETION_RATE;
}
float BalanceManager::Player::PlayerRangeDamageMultipler() {
    return Stepped(Base::Player::PLAYER_RANGE_DAMAGE_MULTIPLIER, RANGE_DAMAGE_STEPS);
}
float BalanceManager::Player::PlayerMeleeDamageMultipler() {
    return Stepped(Base::Player::PLAYER_MELEE_DAMAGE_MULTIPLIER, MELEE_DAMAGE_STEPS);
}
// Applies the highest researched level among 1, 3 and 5 of its line; levels 2 and 4 leave it
// unchanged.
float BalanceManager::Player::PlayerStructureStrengthMultiplier() {
    return Stepped(Base::Player::PLAYER_STRUCTURAL_STRENGTH_MULTPLIER, STRUCTURE_STEPS);
}
float BalanceManager::Player::PlayerTurretDamageMultiplier() {
    return Stepped(Base::Player::PLAYER_TURRET_DAMAGE_MULTIPLIER, TURRET_STEPS);
}
float BalanceManager::Player::PlayerGuiltyTimeSpan() {
    return Base::Player::PLAYER_GUILTY_TIME_SPAN;
}

// Constant whatever is researched, as are the other creature values and the building resistances
// below.
float BalanceManager::Creature::HumanResistance() {
    return Base::Creature::HUMAN_RESISTANCE;
}
float BalanceManager::Creature::CreatureWeakResistance() {
    return Base::Creature::CREATURE_WEAK_RESISTANCE;
}
float BalanceManager::Creature::CreatureNormalResistance() {
    return Base::Creature::CREATURE_NORMAL_RESISTANCE;
}
float BalanceManager::Creature::CreatureStrongResistance() {
    return Base::Creature::CREATURE_STRONG_RESISTANCE;
}
float BalanceManager::Creature::AIDamageMultipler() {
    return Base::Creature::AI_DAMAGE_MULTIPLIER;
}
float BalanceManager::Creature::AIMeleeReach() {
    return Base::Creature::AI_MELEE_REACH;
}

float BalanceManager::Building::WoodResistance() {
    return Base::Building::WOOD_RESISTANCE;
}
float BalanceManager::Building::StoneResistance() {
    return Base::Building::STONE_RESISTANCE;
}
float BalanceManager::Building::MetalResistance() {
    return Base::Building::METAL_RESISTANCE;
}

int BalanceManager::Yields::TreeYields() {
    return Stepped(Base::Yields::TREE_YIELDS, TREE_STEPS);
}
int BalanceManager::Yields::MetalOreYields() {
    // The doubling belongs to the base alone. The steps already hold full amounts, so level 1
    // gives 330, not 660; sulfur below follows the same rule.
    return Stepped(Base::Yields::METAL_ORE_YIELDS * 2, METAL_ORE_STEPS);
}
int BalanceManager::Yields::SulfurOreYields() {
    return Stepped(Base::Yields::SULFUR_ORE_YIELDS * 2, SULFUR_ORE_STEPS);
}
int BalanceManager::Yields::MushroomYields() {
    return Base::Yields::MUSHROOM_YIELDS;
}
int BalanceManager::Yields::TomatoYields() {
    return Base::Yields::TOMATO_YIELDS;
}

std::vector<std::string> BalanceManager::Yields::TreeResourceYields() {
    return {"Wood"};
}
// The list carries names without amounts: MetalOreYields gives one number, and how it is shared
// between the two items is not settled here.
std::vector<std::string> BalanceManager::Yields::MetalOreResourceYields() {
    return {"Metal Ore", "Stone"};
}
std::vector<std::string> BalanceManager::Yields::SulfurOreResourceYields() {
    return {"Sulfur Ore", "Stone"};
}
std::vector<std::string> BalanceManager::Yields::MushroomResourceYields() {
    return {"Mushrooms"};
}
std::vector<std::string> BalanceManager::Yields::TomatoResourceYields() {
    return {"Tomato"};
}

// A factor of 1 leaves the speed as it is, and no technology alters it.
float BalanceManager::Yields::WeaponStats::ToolCutWoodSpeedMultiplier() {
    return 1.0f;
}

} // namespace kindling
