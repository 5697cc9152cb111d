/*
 * Checks the constants of StaticValues against expectations written out by hand or built by a rule
 * in the test. The technology names are rebuilt from a word table and a level and compared cell by
 * cell with the three-dimensional array. The property, preference, save and analytics texts are
 * searched for duplicates and blanks within their own group, and the drop mask is probed layer by
 * layer. The tests share no state, so they can run in any order.
 */
#include "rules/static_values.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kindling::test {
namespace {

using S = StaticValues;

TEST(StaticValues, TechnologyNamesAreTheSubCategoryWordAndTheLevel) {
    const char* words[4][2] = {
        {"Axe Mastery", "Pickaxe Mastery"}, {"Health", "Metabolism"}, {"Damage", "Arsenal"}, {"Defense", "Structural"}};
    // The array has five categories, but words has rows for the first four only. The category < 4
    // test below keeps the fifth from indexing past words and expects empty names there.
    for (int category = 0; category < 5; ++category) {
        for (int sub = 0; sub < 2; ++sub) {
            for (int level = 0; level < 5; ++level) {
                // Levels count from 1 in the text and from 0 in the index: category 0, sub 1,
                // level 2 must read "Pickaxe Mastery 3".
                const std::string expected =
                    category < 4 ? std::string(words[category][sub]) + " " + std::to_string(level + 1) : "";
                EXPECT_EQ(S::Technology::NAMES[category][sub][level], expected)
                    << "CAT0" << category + 1 << "_SUB0" << sub + 1 << "_TECH0" << level + 1;
            }
        }
    }
    // The named constant has to agree with the array's numbering: it carries the text of
    // NAMES[3][1][3].
    EXPECT_EQ(S::Technology::CAT04_SUB02_TECH04, "Structural 4");
}

/// A copy-pasted text would make two of these compare equal where the game must tell them apart.
TEST(StaticValues, TextsOfOneTableAreDistinct) {
    const std::vector<std::vector<std::string_view>> tables = {
        {S::Strings::HEALTH_PROPERTY,
         S::Strings::THIRST_PROPERTY,
         S::Strings::HUNGER_PROPERTY,
         S::Strings::DEFENSE_PROPERTY,
         S::Strings::DURABILITY_PROPERTY,
         S::Strings::AMMO_TYPE_PROPERTY,
         S::Strings::CONSUME_SOUND_PROPERTY,
         S::Strings::FUEL_TIME_PROPERTY,
         S::Strings::BURN_TIME_PROPERTY,
         S::Strings::BURN_RESULT_PROPERTY,
         S::Strings::CAN_DISMANTLE_PROPERTY,
         S::Strings::CAN_CONSUME_PROPERTY,
         S::Strings::DISABLE_UNDERWEAR_PROPERTY,
         S::Strings::ALLOWS_BUILDING_PROPERTY,
         S::Strings::IS_PLACEABLE_PROPERTY,
         S::Strings::CURRENT_CLIP_PROPERTY,
         S::Strings::CLIP_MAX_PROPERTY,
         S::Strings::LIGHT_SOURCE_ROUND_PROPERTY,
         S::Strings::LIGHT_SOURCE_CONE_PROPERTY,
         S::Strings::ALLOWS_UPGRADE_BUILDING_PROPERTY,
         S::Strings::REQUIRED_TECH_PROPERTY,
         S::Strings::REQUIRED_TABLE_PROPERTY},
        {S::PlayerPrefs::SENSITIVITY, S::PlayerPrefs::SFX_VOLUME, S::PlayerPrefs::MUSIC_VOLUME,
         S::PlayerPrefs::GRAPHICS, S::PlayerPrefs::VISIBILITY, S::PlayerPrefs::PREFS_HAVE_SELECTED_LANGUAGE},
        {S::SAV_ALL_BUILDING, S::SAV_PLAYER_TRANSFORM, S::SAV_PLAYER_ROTATION, S::SAV_ALL_ITEM_PICKUPS, S::SAV_ENTITY,
         S::SAV_TIME, S::SAV_PLAYER_VITAL_HEALTH, S::SAV_PLAYER_VITAL_STAMINA, S::SAV_PLAYER_VITAL_THIRST,
         S::SAV_PLAYER_VITAL_HUNGER, S::SAV_PLAYER_TECH, S::SAV_ALL_LOOT, S::SAV_MINABLE, S::SAV_ALL_CRAFTING_HOLDER,
         S::SAV_PLAYER_MONEY, S::SAV_PLAYER_ANALYTICS},
        {S::AN_MINUTES_PLAYED, S::AN_LAST_KNOWN_HITTER, S::AN_TREE_CHOPPED, S::AN_ORE_MINED, S::AN_FOOD_CONSUMED,
         S::AN_KILL_COUNT, S::AN_ITEM_CRAFTED, S::WALK_DISTANCE, S::OBJECT_PLACED, S::HAVE_USED_LIGHT},
        {S::Strings::GRAPHICS_LEVELS.begin(), S::Strings::GRAPHICS_LEVELS.end()},
        {S::Strings::VISIBILITY_LEVELS.begin(), S::Strings::VISIBILITY_LEVELS.end()},
    };
    for (size_t t = 0; t < tables.size(); ++t) {
        // A set keeps one of each equal text, so a duplicate makes it smaller than the list. A
        // single blank entry would still pass that count, hence the separate look for the empty
        // text.
        const std::set<std::string_view> distinct(tables[t].begin(), tables[t].end());
        EXPECT_EQ(distinct.size(), tables[t].size()) << "table " << t;
        EXPECT_EQ(distinct.count(""), 0u) << "table " << t;
    }
}

TEST(StaticValues, ItemDropMaskHoldsExactlyItsFourLayers) {
    // All 32 layers are asked, so an extra layer in the mask fails just as a missing one does.
    for (int layer = 0; layer < 32; ++layer) {
        const bool expected = layer == 0 || layer == 12 || layer == 15 || layer == 16;
        EXPECT_EQ(S::ITEM_DROP_LAYERMASK.Contains(layer), expected) << "layer " << layer;
    }
}

} // namespace
} // namespace kindling::test
