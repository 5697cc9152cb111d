/*
 * Compares the values BalanceManager hands out with the StaticValues constants while research and
 * survived days change around them. Stepped values are checked from one shared table of bases and
 * steps, constant values from another, and the spawn and invader counts against the calendar.
 * Research arrives through the ResearchController's set, days through the sky's date together with
 * the progress record, so the main fixture builds all three and the closing tests leave some or
 * all of them out. Step values are written out here as literals, so a change of balance has to be
 * made in these tables too.
 */
#include "rules/balance_manager.h"

#include "research/research_controller.h"
#include "rules/entity_type_to_value.h"
#include "rules/mineable_type_to_value.h"
#include "rules/static_values.h"
#include "rules/structure_type_to_value.h"
#include "support/engine_fixture.h"
#include "world/progress_manager.h"
#include "world/test_calendar.h"

#include <cctype>

namespace kindling::test {
namespace {

using Base = StaticValues::BalanceSettings;
constexpr int64_t DAY = 86400;

/// A game scene as far as balance is concerned: a sky, the research registry and the progress record.
class BalanceTest : public EngineTest {
protected:
    Sky& calendar = AddStillSky(Make("Sky"));
    ResearchController& research = Make("Research").AddComponent<ResearchController>();
    ProgressManager& progress = Make("Progress").AddComponent<ProgressManager>();

    // Replaces the whole set instead of adding to it, so a second call in the same test forgets
    // the ids of the first.
    void Research(std::initializer_list<std::string_view> ids) {
        ResearchController::TechSet set;
        for (std::string_view id : ids) {
            set.emplace(id);
        }
        research.SetResearchedTech(std::move(set));
    }
    // The extra 7 hours put the date inside the day rather than on its boundary: 2 days become 2 *
    // 86400 + 25200 = 198000 seconds after the start.
    void SurviveDays(int64_t days) { calendar.SetDateTime(StartPlusSeconds(days * DAY + 7 * 3600)); }
};

struct Step {
    std::string_view tech;
    // Float even for whole-number yields, so that one table can hold rates, multipliers and
    // yields.
    float value;
};

/// A research-stepped value: its base and its steps, highest first.
struct SteppedLine {
    const char* name;
    // A plain function pointer. Getters that return float are stored directly; those that return
    // an integer go through a lambda without captures, which converts to this type.
    float (*get)();
    float base;
    // The order matters: the combination test takes the first step present as the winner, and
    // Bystanders reads the technology's word from the front entry, so the list may not be empty.
    std::vector<Step> steps;
};

const std::vector<SteppedLine>& SteppedLines() {
    using P = BalanceManager::Player;
    using Y = BalanceManager::Yields;
    // Built on the first call and shared by the tests that loop over it. The ore lines start from
    // twice their StaticValues constant, while their steps are final amounts that are not doubled
    // again. Several technologies feed two lines, split by level: Health 1, 3 and 5 move
    // resistance, Health 2 and 4 the regeneration rate.
    static const std::vector<SteppedLine> lines = {
        {"PlayerResistance",
         P::PlayerResistance,
         Base::Creature::HUMAN_RESISTANCE,
         {{"Health 5", 0.13f}, {"Health 3", 0.12f}, {"Health 1", 0.11f}}},
        {"PlayerRegenRate",
         P::PlayerRegenRate,
         Base::Creature::HUMAN_REGEN_RATE,
         {{"Health 4", 1.2f}, {"Health 2", 1.1f}}},
        {"StaminaDepletionRate",
         P::StaminaDepletionRate,
         Base::Player::STAMINA_DEPLETION_RATE,
         {{"Metabolism 5", 3.5f}, {"Metabolism 3", 4.0f}, {"Metabolism 1", 4.5f}}},
        {"HungerDepletionRate",
         P::HungerDepletionRate,
         Base::Player::HUNGER_DEPLETION_RATE,
         {{"Metabolism 4", 0.056f}, {"Metabolism 2", 0.063f}}},
        {"PlayerRangeDamageMultipler",
         P::PlayerRangeDamageMultipler,
         Base::Player::PLAYER_RANGE_DAMAGE_MULTIPLIER,
         {{"Damage 5", 1.3f}, {"Damage 3", 1.2f}, {"Damage 1", 1.1f}}},
        {"PlayerMeleeDamageMultipler",
         P::PlayerMeleeDamageMultipler,
         Base::Player::PLAYER_MELEE_DAMAGE_MULTIPLIER,
         {{"Damage 4", 1.2f}, {"Damage 2", 1.1f}}},
        {"PlayerStructureStrengthMultiplier",
         P::PlayerStructureStrengthMultiplier,
         Base::Player::PLAYER_STRUCTURAL_STRENGTH_MULTPLIER,
         {{"Structural 5", 1.3f}, {"Structural 3", 1.2f}, {"Structural 1", 1.1f}}},
        {"PlayerTurretDamageMultiplier",
         P::PlayerTurretDamageMultiplier,
         Base::Player::PLAYER_TURRET_DAMAGE_MULTIPLIER,
         {{"Defense 5", 1.2f}, {"Defense 3", 1.1f}}},
        {"TreeYields",
         [] { return static_cast<float>(Y::TreeYields()); },
         Base::Yields::TREE_YIELDS,
         {{"Axe Mastery 5", 260}, {"Axe Mastery 3", 240}, {"Axe Mastery 1", 220}}},
        {"MetalOreYields",
         [] { return static_cast<float>(Y::MetalOreYields()); },
         2 * Base::Yields::METAL_ORE_YIELDS,
         {{"Pickaxe Mastery 5", 390}, {"Pickaxe Mastery 3", 360}, {"Pickaxe Mastery 1", 330}}},
        {"SulfurOreYields",
         [] { return static_cast<float>(Y::SulfurOreYields()); },
         2 * Base::Yields::SULFUR_ORE_YIELDS,
         {{"Pickaxe Mastery 5", 195}, {"Pickaxe Mastery 3", 180}, {"Pickaxe Mastery 1", 165}}},
    };
    return lines;
}

/// The technologies of the line's word that are no step of it, and a step's name in lower case: none moves it.
std::vector<std::string> Bystanders(const SteppedLine& line) {
    // Cuts off the last two characters, a space and one digit: "Axe Mastery 5" becomes "Axe
    // Mastery". This holds only while the steps of a line share one word and levels have a single
    // digit.
    const std::string_view word = line.steps.front().tech.substr(0, line.steps.front().tech.size() - 2);
    std::vector<std::string> out;
    // Collects the levels of the same word that the line does not use. For PlayerResistance, with
    // steps at 1, 3 and 5, these are "Health 2" and "Health 4".
    for (int level = 1; level <= 5; ++level) {
        std::string id = std::string(word) + " " + std::to_string(level);
        bool isStep = false;
        for (const Step& step : line.steps) {
            isStep = isStep || step.tech == id;
        }
        if (!isStep) {
            out.push_back(id);
        }
    }
    std::string lower(line.steps.front().tech);
    for (char& c : lower) {
        // The cast to unsigned char is needed because std::tolower has undefined behaviour for
        // negative values other than EOF, and plain char may be signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    out.push_back(lower);
    return out;
}

TEST_F(BalanceTest, TheHighestResearchedStepWinsInEveryCombination) {
    for (const SteppedLine& line : SteppedLines()) {
        const std::vector<std::string> bystanders = Bystanders(line);
        const size_t n = line.steps.size();
        // Each bit of the mask switches one step on, so three steps give 8 combinations and two
        // give 4. Mask 0 has no step at all and expects the base value.
        for (unsigned mask = 0; mask < (1u << n); ++mask) {
            // The bystanders are researched in every combination, mask 0 included, so a value that
            // reacted to one of them would miss its base there.
            ResearchController::TechSet set(bystanders.begin(), bystanders.end());
            float expected = line.base;
            bool found = false;
            for (size_t i = 0; i < n; ++i) {
                if (mask & (1u << i)) {
                    set.emplace(line.steps[i].tech);
                    // Steps run from highest to lowest, so the first bit found settles the value
                    // and later ones only add their id. For PlayerResistance, mask 5 researches
                    // Health 5 and Health 1 and expects 0.13; mask 6 researches Health 3 and
                    // Health 1 and expects 0.12.
                    if (!found) {
                        expected = line.steps[i].value;
                        found = true;
                    }
                }
            }
            research.SetResearchedTech(set);
            EXPECT_FLOAT_EQ(line.get(), expected) << line.name << " with step mask " << mask << " (highest first)";
        }
    }
}

TEST_F(BalanceTest, ResistanceSkipsAMissingMiddleStep) {
    // A higher step counts without those below it: Health 5 gives its full value although Health 3
    // is missing.
    Research({"Health 1", "Health 5"});
    EXPECT_FLOAT_EQ(BalanceManager::Player::PlayerResistance(), 0.13f);
    Research({"Health 3"});
    EXPECT_FLOAT_EQ(BalanceManager::Player::PlayerResistance(), 0.12f);
}

TEST_F(BalanceTest, TheDaysSurvivedStepTheSpawnAndInvaderCounts) {
    struct Case {
        int64_t days;
        int spawn;
        int invaders;
    };
    // Spawns go up by one a day from 2 and stop at 6, which is reached on day 4. Invaders go up by
    // one every second day from 1 and stop at 3: day 3 gives 1 + 3 / 2 = 2 in whole numbers. Day
    // 400 shows that the limits hold far beyond the last step.
    const Case cases[] = {{0, 2, 1}, {1, 3, 1}, {2, 4, 2}, {3, 5, 2}, {4, 6, 3}, {5, 6, 3}, {400, 6, 3}};
    for (const Case& c : cases) {
        SurviveDays(c.days);
        EXPECT_EQ(BalanceManager::Spawn::AllowedSpawnCount(), c.spawn) << "day " << c.days;
        EXPECT_EQ(BalanceManager::Invasion::AllowedInvaderCount(), c.invaders) << "day " << c.days;
    }
    // The counts follow the calendar, not the play time.
    SurviveDays(0);
    // Play time passes while the date has just been set back to day 0, so the count must stay at
    // its first value of 2.
    RunSeconds(5.0f);
    EXPECT_EQ(BalanceManager::Spawn::AllowedSpawnCount(), 2);
}

struct ConstantValue {
    const char* name;
    float (*get)();
    float constant;
};

TEST_F(BalanceTest, ConstantValuesAreTheirBaseAndIgnoreResearchAndDays) {
    using B = BalanceManager;
    // Each row pairs a getter with the constant it must equal in both passes below. The name
    // serves only to identify the row in a failure message.
    const ConstantValue values[] = {
        {"DayLengthInSecond", [] { return static_cast<float>(B::General::DayLengthInSecond()); },
         Base::General::DAY_LENGTH_IN_INSECOND},
        {"InitialSpawnCount", B::Spawn::InitialSpawnCount, Base::Spawn::INITIAL_SPAWN_GROUP_COUNT},
        {"DeltaSpawnGroup", B::Spawn::DeltaSpawnGroup, Base::Spawn::DELTA_SPAWN_GROUP_COUNT},
        {"MaxGroupSpawn", [] { return static_cast<float>(B::Spawn::MaxGroupSpawn()); }, Base::Spawn::MAX_GROUP_SPAWN},
        {"InitialInvaderSpawn", B::Invasion::InitialInvaderSpawn, Base::Invasion::INITIAL_INVADER_SPAWN},
        {"DeltaInvaderSpawn", B::Invasion::DeltaInvaderSpawn, Base::Invasion::DELTA_INVADER_SPAWN},
        {"MaxInvaderSpawn", [] { return static_cast<float>(B::Invasion::MaxInvaderSpawn()); },
         Base::Invasion::MAX_INVADER_SPAWN},
        {"ThirstDepletionRate", B::Player::ThirstDepletionRate, Base::Player::THIRST_DEPLETION_RATE},
        {"PlayerGuiltyTimeSpan", B::Player::PlayerGuiltyTimeSpan, Base::Player::PLAYER_GUILTY_TIME_SPAN},
        {"HumanResistance", B::Creature::HumanResistance, Base::Creature::HUMAN_RESISTANCE},
        {"CreatureWeakResistance", B::Creature::CreatureWeakResistance, Base::Creature::CREATURE_WEAK_RESISTANCE},
        {"CreatureNormalResistance", B::Creature::CreatureNormalResistance, Base::Creature::CREATURE_NORMAL_RESISTANCE},
        {"CreatureStrongResistance", B::Creature::CreatureStrongResistance, Base::Creature::CREATURE_STRONG_RESISTANCE},
        {"AIDamageMultipler", B::Creature::AIDamageMultipler, Base::Creature::AI_DAMAGE_MULTIPLIER},
        {"AIMeleeReach", B::Creature::AIMeleeReach, Base::Creature::AI_MELEE_REACH},
        {"WoodResistance", B::Building::WoodResistance, Base::Building::WOOD_RESISTANCE},
        {"StoneResistance", B::Building::StoneResistance, Base::Building::STONE_RESISTANCE},
        {"MetalResistance", B::Building::MetalResistance, Base::Building::METAL_RESISTANCE},
        {"MushroomYields", [] { return static_cast<float>(B::Yields::MushroomYields()); },
         Base::Yields::MUSHROOM_YIELDS},
        {"TomatoYields", [] { return static_cast<float>(B::Yields::TomatoYields()); }, Base::Yields::TOMATO_YIELDS},
    };
    // Gathers each name in the technology table, whatever its category, so the second pass below
    // runs with the whole tree researched.
    ResearchController::TechSet everything;
    for (const auto& category : StaticValues::Technology::NAMES) {
        for (const auto& sub : category) {
            everything.insert(sub.begin(), sub.end());
        }
    }
    // The first pass has nothing researched on day 0. The second has the whole tree on day 9, past
    // day 4, when the calendar-driven counts reach their limits, so a value that depended on
    // either input would differ.
    for (const bool advanced : {false, true}) {
        research.SetResearchedTech(advanced ? everything : ResearchController::TechSet{});
        SurviveDays(advanced ? 9 : 0);
        for (const ConstantValue& v : values) {
            EXPECT_FLOAT_EQ(v.get(), v.constant) << v.name << (advanced ? " after everything" : " at the start");
        }
    }
}

TEST_F(BalanceTest, MappingHelpersFollowTheBalanceTable) {
    using Y = BalanceManager::Yields;
    // Must come before the table below, whose yields are read as it is built: with these two ids a
    // tree gives 240, metal 390 and sulfur 195.
    Research({"Axe Mastery 3", "Pickaxe Mastery 5"});
    struct MineCase {
        MineableType kind;
        int yields;
        // No value means that the kind has no resource names, which is distinct from an empty
        // list.
        std::optional<std::vector<std::string>> names;
    };
    // The expected amounts come from BalanceManager itself, so these rows check that each kind is
    // routed to its own entry. Kinds outside the enum still yield 100 but have no names.
    const MineCase mines[] = {
        {MineableType::Tree, Y::TreeYields(), Y::TreeResourceYields()},
        {MineableType::Metal, Y::MetalOreYields(), Y::MetalOreResourceYields()},
        {MineableType::Sulfur, Y::SulfurOreYields(), Y::SulfurOreResourceYields()},
        {MineableType::Mushroom, Y::MushroomYields(), Y::MushroomResourceYields()},
        {MineableType::Tomato, Y::TomatoYields(), Y::TomatoResourceYields()},
        {static_cast<MineableType>(5), 100, std::nullopt},
        {static_cast<MineableType>(-1), 100, std::nullopt},
        {static_cast<MineableType>(100), 100, std::nullopt},
    };
    for (const MineCase& c : mines) {
        EXPECT_EQ(MineableTypeToValue::GetYields(c.kind), c.yields) << static_cast<int>(c.kind);
        EXPECT_EQ(MineableTypeToValue::GetResourceName(c.kind), c.names) << static_cast<int>(c.kind);
    }
    // A literal is needed here: the rows above compare two readings of the same table and would
    // agree even if research had no effect.
    EXPECT_EQ(MineableTypeToValue::GetYields(MineableType::Tree), 240) << "research reaches the helper";

    using Bu = BalanceManager::Building;
    // An unknown structure gets a resistance of 0, unlike the fallback of 100 that unknown
    // mineables get for their yield.
    const std::pair<StructureType, float> structures[] = {
        {StructureType::Wood, Bu::WoodResistance()},   {StructureType::Stone, Bu::StoneResistance()},
        {StructureType::Metal, Bu::MetalResistance()}, {static_cast<StructureType>(3), 0.0f},
        {static_cast<StructureType>(-1), 0.0f},
    };
    for (const auto& [kind, resistance] : structures) {
        EXPECT_FLOAT_EQ(StructureTypeToValue::GetResistance(kind), resistance) << static_cast<int>(kind);
    }

    using C = BalanceManager::Creature;
    // God has a fixed 1.0 that does not come from the balance table. The values cast from plain
    // numbers, on both sides of the named kinds, fall back to 0.
    const std::pair<EntityType, float> entities[] = {
        {EntityType::Weak, C::CreatureWeakResistance()},
        {EntityType::Normal, C::CreatureNormalResistance()},
        {EntityType::Strong, C::CreatureStrongResistance()},
        {EntityType::God, 1.0f},
        {static_cast<EntityType>(3), 0.0f},
        {static_cast<EntityType>(99), 0.0f},
        {static_cast<EntityType>(101), 0.0f},
        {static_cast<EntityType>(-1), 0.0f},
    };
    for (const auto& [kind, resistance] : entities) {
        EXPECT_FLOAT_EQ(EntityTypeToValue::GetResistance(kind), resistance) << static_cast<int>(kind);
    }
}

/// With the registry or the progress record missing, the values fall back to nothing researched and day 0.
class BalanceWithoutScene : public EngineTest {};

TEST_F(BalanceWithoutScene, MissingRegistryAndProgressGiveTheBaseValues) {
    // Runs the same checks at each stage; the text passed in tells which stage failed. The counts
    // of 2 and 1 are those of day 0.
    auto expectBase = [](const char* where) {
        for (const SteppedLine& line : SteppedLines()) {
            EXPECT_FLOAT_EQ(line.get(), line.base) << line.name << " " << where;
        }
        EXPECT_EQ(BalanceManager::Spawn::AllowedSpawnCount(), 2) << where;
        EXPECT_EQ(BalanceManager::Invasion::AllowedInvaderCount(), 1) << where;
    };
    expectBase("in an empty scene");

    // A calendar well past the start does not count without a progress record, nor research without a registry.
    Sky& calendar = AddStillSky(Make("Sky"));
    // With a progress record, day 5 would give 6 spawns and 3 invaders, so getting 2 and 1 here
    // shows that the date alone is not enough.
    calendar.SetDateTime(StartPlusSeconds(5 * DAY));
    expectBase("with only a sky");

    auto& research = Make("Research").AddComponent<ResearchController>();
    // Health 5 would raise the resistance to 0.13 while the registry lives. Destroying its object
    // must bring the base value back, with nothing remembered from before.
    research.MarkResearchComplete("Health 5");
    engine().Destroy(research.gameObject());
    expectBase("after the registry was destroyed");
}

TEST(BalanceWithoutEngine, GivesTheBaseValues) {
    // Confirms the precondition first: if an engine were still current, the checks below would not
    // exercise the case they are meant for. This is why the test uses no fixture.
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_FLOAT_EQ(BalanceManager::Player::PlayerResistance(), Base::Creature::HUMAN_RESISTANCE);
    EXPECT_EQ(BalanceManager::Yields::MetalOreYields(), 2 * Base::Yields::METAL_ORE_YIELDS);
    EXPECT_EQ(BalanceManager::Spawn::AllowedSpawnCount(), 2);
}

} // namespace
} // namespace kindling::test
