#pragma once

#include "events/event_types.h"
#include "platform/engine/layers.h"
#include "platform/math/vector2.h"
#include "platform/save/save_key.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kindling {

// The records the save sections hold, completed (as structs) by the code that saves each section.
struct TransformRecord;
struct AnalyticData;
struct BuildingPieceData;
struct ItemPickupSaveData;
struct EntitySaveData;

/// The fixed names and numbers many parts of the game share: item property names, stored-preference keys and
/// their defaults, localisation prefixes, technology names, save and analytics keys and the base balance values.
/// Texts are compared exactly everywhere, so they stay as they are even where they read oddly.
struct StaticValues {
    /// Names under which item definitions carry their properties, and other shared texts.
    struct Strings {
        static constexpr std::string_view HEALTH_PROPERTY = "Health Change";
        static constexpr std::string_view THIRST_PROPERTY = "Thirst Change";
        static constexpr std::string_view HUNGER_PROPERTY = "Hunger Change";
        static constexpr std::string_view DEFENSE_PROPERTY = "Defense";
        static constexpr std::string_view DURABILITY_PROPERTY = "Durability";
        static constexpr std::string_view AMMO_TYPE_PROPERTY = "Ammo Type";
        static constexpr std::string_view CONSUME_SOUND_PROPERTY = "Consume Sound";
        static constexpr std::string_view FUEL_TIME_PROPERTY = "Fuel Time";
        static constexpr std::string_view BURN_TIME_PROPERTY = "Burn Time";
        static constexpr std::string_view BURN_RESULT_PROPERTY = "Burn Result";
        static constexpr std::string_view CAN_DISMANTLE_PROPERTY = "Can Dismantle";
        static constexpr std::string_view CAN_CONSUME_PROPERTY = "Can Consume";
        static constexpr std::string_view DISABLE_UNDERWEAR_PROPERTY = "Disable Underwear";
        static constexpr std::string_view ALLOWS_BUILDING_PROPERTY = "Allows Building";
        static constexpr std::string_view IS_PLACEABLE_PROPERTY = "Is Placeable";
        static constexpr std::string_view CURRENT_CLIP_PROPERTY = "Current Clip";
        static constexpr std::string_view CLIP_MAX_PROPERTY = "Clip Max";
        static constexpr std::string_view LIGHT_SOURCE_ROUND_PROPERTY = "Light Source Round";
        static constexpr std::string_view LIGHT_SOURCE_CONE_PROPERTY = "Light Source Cone";
        static constexpr std::string_view ALLOWS_UPGRADE_BUILDING_PROPERTY = "Allows Upgrade Building";
        static constexpr std::string_view REQUIRED_TECH_PROPERTY = "Required Tech";
        static constexpr std::string_view REQUIRED_TABLE_PROPERTY = "Required Table";

        /// Exposed audio mixer parameters; they take the volume in decibels.
        static constexpr std::string_view EXPOSED_SFX = "SFXVol";
        static constexpr std::string_view EXPOSED_MUSIC = "MusicVol";

        /// Graphics quality names, by level 0 to 5.
        static constexpr std::string_view GRAPHICS_VERY_LOW = "Very Low";
        static constexpr std::string_view GRAPHICS_LOW = "Low";
        static constexpr std::string_view GRAPHICS_MEDIUM = "Medium";
        static constexpr std::string_view GRAPHICS_HIGH = "High";
        static constexpr std::string_view GRAPHICS_VERY_HIGH = "Very High";
        static constexpr std::string_view GRAPHICS_ULTRA = "Ultra";
        static constexpr std::array<std::string_view, 6> GRAPHICS_LEVELS = {
            GRAPHICS_VERY_LOW, GRAPHICS_LOW, GRAPHICS_MEDIUM, GRAPHICS_HIGH, GRAPHICS_VERY_HIGH, GRAPHICS_ULTRA};

        /// Visibility distance names, by level 0 to 4.
        static constexpr std::string_view VISIBILITY_VERY_NEAR = "Very Near";
        static constexpr std::string_view VISIBILITY_NEAR = "Near";
        static constexpr std::string_view VISIBILITY_NORMAL = "Normal";
        static constexpr std::string_view VISIBILITY_FAR = "Far";
        static constexpr std::string_view VISIBILITY_VERY_FAR = "Very Far";
        static constexpr std::array<std::string_view, 5> VISIBILITY_LEVELS = {
            VISIBILITY_VERY_NEAR, VISIBILITY_NEAR, VISIBILITY_NORMAL, VISIBILITY_FAR, VISIBILITY_VERY_FAR};

        /// The object pool that sounds, impact effects, decals and placed objects come from.
        static constexpr std::string_view POOL_KEY = "Pool";
    };

    /// Localisation prefixes; a prefix followed by a name is the term to translate.
    static constexpr std::string_view ITEM_DATABASE = "Item Database/";
    static constexpr std::string_view TECH_DATABASE = "Tech Database/";
    static constexpr std::string_view GAMEPLAY_MENU = "Gameplay Menu/";

    /// Keys of the stored preferences; their defaults are in GameSettings.
    struct PlayerPrefs {
        static constexpr std::string_view SENSITIVITY = "Player prefs sensitivity";
        static constexpr std::string_view SFX_VOLUME = "sfx vol";
        static constexpr std::string_view MUSIC_VOLUME = "music vol";
        static constexpr std::string_view GRAPHICS = "graphics";
        static constexpr std::string_view VISIBILITY = "visibility";
        static constexpr std::string_view PREFS_HAVE_SELECTED_LANGUAGE = "have selected language";
    };

    struct GameSettings {
        static constexpr float DEFAULT_SENSITIVITY = 1.0f;
        static constexpr float DEFAULT_SFX_VOLUME = 0.8f;
        static constexpr float DEFAULT_MUSIC_VOLUME = 0.4f;
        static constexpr int DEFAULT_GRAPHICS = 0;
        static constexpr int DEFAULT_VISIBILITY = 4;
        /// Default of PREFS_HAVE_SELECTED_LANGUAGE: no language chosen yet.
        static constexpr int DEFAULT_HAVE_SELECTED_LANGUAGE = 0;

        static constexpr float RUIN_DISSAPEAR_TIME = 0.5f;
        static constexpr float NPC_GROUPING_DISTANCE = 10.0f;
        static constexpr float NPC_MIN_DISTANCE_TO_LEADER = 1.0f;
        static constexpr float CORPSE_DELETE_TIME = 60.0f;
        static constexpr int MAX_BULLET_POOL = 20;
    };

    /// Base values of the balance table, before any research.
    struct BalanceSettings {
        struct General {
            static constexpr int DAY_LENGTH_IN_INSECOND = 1800;
            static constexpr int MAX_CRAFT_QUEUE = 8;
        };
        struct Player {
            static constexpr float STAMINA_DEPLETION_RATE = 5.0f;
            static constexpr float HUNGER_DEPLETION_RATE = 0.07f;
            static constexpr float THIRST_DEPLETION_RATE = 0.0f;
            static constexpr float PLAYER_RANGE_DAMAGE_MULTIPLIER = 1.0f;
            static constexpr float PLAYER_MELEE_DAMAGE_MULTIPLIER = 1.0f;
            static constexpr float PLAYER_STRUCTURAL_STRENGTH_MULTPLIER = 1.0f;
            static constexpr float PLAYER_TURRET_DAMAGE_MULTIPLIER = 1.0f;
            static constexpr float PLAYER_GUILTY_TIME_SPAN = 30.0f;
        };
        struct Spawn {
            static constexpr float INITIAL_SPAWN_GROUP_COUNT = 2.0f;
            static constexpr float DELTA_SPAWN_GROUP_COUNT = 1.0f;
            static constexpr int MAX_GROUP_SPAWN = 6;
        };
        struct Invasion {
            static constexpr float INITIAL_INVADER_SPAWN = 1.0f;
            static constexpr float DELTA_INVADER_SPAWN = 0.5f;
            static constexpr int MAX_INVADER_SPAWN = 3;
        };
        struct Creature {
            static constexpr float HUMAN_RESISTANCE = 0.1f;
            static constexpr float CREATURE_WEAK_RESISTANCE = 0.0f;
            static constexpr float CREATURE_NORMAL_RESISTANCE = 0.1f;
            static constexpr float CREATURE_STRONG_RESISTANCE = 0.5f;
            static constexpr float AI_DAMAGE_MULTIPLIER = 1.0f;
            static constexpr float AI_MELEE_REACH = 4.0f;
            static constexpr float HUMAN_REGEN_RATE = 1.0f;
        };
        struct Building {
            static constexpr float WOOD_RESISTANCE = 0.1f;
            static constexpr float STONE_RESISTANCE = 0.5f;
            static constexpr float METAL_RESISTANCE = 0.7f;
        };
        struct Yields {
            static constexpr int TREE_YIELDS = 200;
            /// Half of the ore yields before research: the balance table doubles both ore constants.
            static constexpr int METAL_ORE_YIELDS = 150;
            static constexpr int SULFUR_ORE_YIELDS = 75;
            static constexpr int MUSHROOM_YIELDS = 1;
            static constexpr int TOMATO_YIELDS = 2;
        };
    };

    struct Longs {
        /// The first moment of a new game's calendar, 2045-08-25 08:00:00, in whole seconds since 1970-01-01
        /// 00:00:00; the zero of the days survived and the saved time's default.
        static constexpr int64_t DEFAULT_START_TIME = 2387260800;
    };

    /// What a dropped item rests on: layers 0, 12, 15 and 16.
    static constexpr LayerMask ITEM_DROP_LAYERMASK{102401u};

    /// Technology ids by category, sub-category and level. Category 05 has no technologies yet: its ids are
    /// empty, so all of them are researched together.
    struct Technology {
        static constexpr std::string_view CAT01_SUB01_TECH01 = "Axe Mastery 1";
        static constexpr std::string_view CAT01_SUB01_TECH02 = "Axe Mastery 2";
        static constexpr std::string_view CAT01_SUB01_TECH03 = "Axe Mastery 3";
        static constexpr std::string_view CAT01_SUB01_TECH04 = "Axe Mastery 4";
        static constexpr std::string_view CAT01_SUB01_TECH05 = "Axe Mastery 5";
        static constexpr std::string_view CAT01_SUB02_TECH01 = "Pickaxe Mastery 1";
        static constexpr std::string_view CAT01_SUB02_TECH02 = "Pickaxe Mastery 2";
        static constexpr std::string_view CAT01_SUB02_TECH03 = "Pickaxe Mastery 3";
        static constexpr std::string_view CAT01_SUB02_TECH04 = "Pickaxe Mastery 4";
        static constexpr std::string_view CAT01_SUB02_TECH05 = "Pickaxe Mastery 5";

        static constexpr std::string_view CAT02_SUB01_TECH01 = "Health 1";
        static constexpr std::string_view CAT02_SUB01_TECH02 = "Health 2";
        static constexpr std::string_view CAT02_SUB01_TECH03 = "Health 3";
        static constexpr std::string_view CAT02_SUB01_TECH04 = "Health 4";
        static constexpr std::string_view CAT02_SUB01_TECH05 = "Health 5";
        static constexpr std::string_view CAT02_SUB02_TECH01 = "Metabolism 1";
        static constexpr std::string_view CAT02_SUB02_TECH02 = "Metabolism 2";
        static constexpr std::string_view CAT02_SUB02_TECH03 = "Metabolism 3";
        static constexpr std::string_view CAT02_SUB02_TECH04 = "Metabolism 4";
        static constexpr std::string_view CAT02_SUB02_TECH05 = "Metabolism 5";

        static constexpr std::string_view CAT03_SUB01_TECH01 = "Damage 1";
        static constexpr std::string_view CAT03_SUB01_TECH02 = "Damage 2";
        static constexpr std::string_view CAT03_SUB01_TECH03 = "Damage 3";
        static constexpr std::string_view CAT03_SUB01_TECH04 = "Damage 4";
        static constexpr std::string_view CAT03_SUB01_TECH05 = "Damage 5";
        static constexpr std::string_view CAT03_SUB02_TECH01 = "Arsenal 1";
        static constexpr std::string_view CAT03_SUB02_TECH02 = "Arsenal 2";
        static constexpr std::string_view CAT03_SUB02_TECH03 = "Arsenal 3";
        static constexpr std::string_view CAT03_SUB02_TECH04 = "Arsenal 4";
        static constexpr std::string_view CAT03_SUB02_TECH05 = "Arsenal 5";

        static constexpr std::string_view CAT04_SUB01_TECH01 = "Defense 1";
        static constexpr std::string_view CAT04_SUB01_TECH02 = "Defense 2";
        static constexpr std::string_view CAT04_SUB01_TECH03 = "Defense 3";
        static constexpr std::string_view CAT04_SUB01_TECH04 = "Defense 4";
        static constexpr std::string_view CAT04_SUB01_TECH05 = "Defense 5";
        static constexpr std::string_view CAT04_SUB02_TECH01 = "Structural 1";
        static constexpr std::string_view CAT04_SUB02_TECH02 = "Structural 2";
        static constexpr std::string_view CAT04_SUB02_TECH03 = "Structural 3";
        static constexpr std::string_view CAT04_SUB02_TECH04 = "Structural 4";
        static constexpr std::string_view CAT04_SUB02_TECH05 = "Structural 5";

        static constexpr std::string_view CAT05_SUB01_TECH01 = "";
        static constexpr std::string_view CAT05_SUB01_TECH02 = "";
        static constexpr std::string_view CAT05_SUB01_TECH03 = "";
        static constexpr std::string_view CAT05_SUB01_TECH04 = "";
        static constexpr std::string_view CAT05_SUB01_TECH05 = "";
        static constexpr std::string_view CAT05_SUB02_TECH01 = "";
        static constexpr std::string_view CAT05_SUB02_TECH02 = "";
        static constexpr std::string_view CAT05_SUB02_TECH03 = "";
        static constexpr std::string_view CAT05_SUB02_TECH04 = "";
        static constexpr std::string_view CAT05_SUB02_TECH05 = "";

        /// The constants above as [category - 1][sub-category - 1][level - 1].
        static constexpr std::array<std::array<std::array<std::string_view, 5>, 2>, 5> NAMES = {{
            {{{CAT01_SUB01_TECH01, CAT01_SUB01_TECH02, CAT01_SUB01_TECH03, CAT01_SUB01_TECH04, CAT01_SUB01_TECH05},
              {CAT01_SUB02_TECH01, CAT01_SUB02_TECH02, CAT01_SUB02_TECH03, CAT01_SUB02_TECH04, CAT01_SUB02_TECH05}}},
            {{{CAT02_SUB01_TECH01, CAT02_SUB01_TECH02, CAT02_SUB01_TECH03, CAT02_SUB01_TECH04, CAT02_SUB01_TECH05},
              {CAT02_SUB02_TECH01, CAT02_SUB02_TECH02, CAT02_SUB02_TECH03, CAT02_SUB02_TECH04, CAT02_SUB02_TECH05}}},
            {{{CAT03_SUB01_TECH01, CAT03_SUB01_TECH02, CAT03_SUB01_TECH03, CAT03_SUB01_TECH04, CAT03_SUB01_TECH05},
              {CAT03_SUB02_TECH01, CAT03_SUB02_TECH02, CAT03_SUB02_TECH03, CAT03_SUB02_TECH04, CAT03_SUB02_TECH05}}},
            {{{CAT04_SUB01_TECH01, CAT04_SUB01_TECH02, CAT04_SUB01_TECH03, CAT04_SUB01_TECH04, CAT04_SUB01_TECH05},
              {CAT04_SUB02_TECH01, CAT04_SUB02_TECH02, CAT04_SUB02_TECH03, CAT04_SUB02_TECH04, CAT04_SUB02_TECH05}}},
            {{{CAT05_SUB01_TECH01, CAT05_SUB01_TECH02, CAT05_SUB01_TECH03, CAT05_SUB01_TECH04, CAT05_SUB01_TECH05},
              {CAT05_SUB02_TECH01, CAT05_SUB02_TECH02, CAT05_SUB02_TECH03, CAT05_SUB02_TECH04, CAT05_SUB02_TECH05}}},
        }};
    };

    /// The save file and the keys of its sections, in the order the save and load sequences walk them. Each name
    /// has its typed key beside it (`..._KEY`), which the store's typed calls take so that a section is always
    /// written and read as the one type it has.
    static constexpr std::string_view SAVE_FILE_NAME = "RK 1.4";
    static constexpr std::string_view SAV_ALL_BUILDING = "all building";
    static constexpr SaveKey<std::vector<BuildingPieceData>> SAV_ALL_BUILDING_KEY{SAV_ALL_BUILDING};
    static constexpr std::string_view SAV_PLAYER_TRANSFORM = "player transform";
    static constexpr SaveKey<TransformRecord> SAV_PLAYER_TRANSFORM_KEY{SAV_PLAYER_TRANSFORM};
    static constexpr std::string_view SAV_PLAYER_ROTATION = "player rotation";
    static constexpr SaveKey<Vector2> SAV_PLAYER_ROTATION_KEY{SAV_PLAYER_ROTATION};
    static constexpr std::string_view SAV_ALL_ITEM_PICKUPS = "all item pickups";
    static constexpr SaveKey<std::vector<ItemPickupSaveData>> SAV_ALL_ITEM_PICKUPS_KEY{SAV_ALL_ITEM_PICKUPS};
    static constexpr std::string_view SAV_ENTITY = "entity";
    static constexpr SaveKey<std::vector<EntitySaveData>> SAV_ENTITY_KEY{SAV_ENTITY};
    static constexpr std::string_view SAV_TIME = "time";
    /// Whole seconds since 1970-01-01 00:00:00.
    static constexpr SaveKey<int64_t> SAV_TIME_KEY{SAV_TIME};
    static constexpr std::string_view SAV_PLAYER_VITAL_HEALTH = "player vital health";
    static constexpr SaveKey<float> SAV_PLAYER_VITAL_HEALTH_KEY{SAV_PLAYER_VITAL_HEALTH};
    static constexpr std::string_view SAV_PLAYER_VITAL_STAMINA = "player vital stamina";
    static constexpr SaveKey<float> SAV_PLAYER_VITAL_STAMINA_KEY{SAV_PLAYER_VITAL_STAMINA};
    static constexpr std::string_view SAV_PLAYER_VITAL_THIRST = "player vital thirst";
    static constexpr SaveKey<float> SAV_PLAYER_VITAL_THIRST_KEY{SAV_PLAYER_VITAL_THIRST};
    static constexpr std::string_view SAV_PLAYER_VITAL_HUNGER = "player vital hunger";
    static constexpr SaveKey<float> SAV_PLAYER_VITAL_HUNGER_KEY{SAV_PLAYER_VITAL_HUNGER};
    static constexpr std::string_view SAV_PLAYER_TECH = "player tech";
    /// The names of the researched technologies.
    static constexpr SaveKey<std::set<std::string, std::less<>>> SAV_PLAYER_TECH_KEY{SAV_PLAYER_TECH};
    static constexpr std::string_view SAV_ALL_LOOT = "all container";
    /// Each loot container's holders by the container's position; a holder's entry is null when it is empty.
    static constexpr SaveKey<std::map<Vector3, std::vector<std::shared_ptr<SavableItem>>, ExactPositionOrder>>
        SAV_ALL_LOOT_KEY{SAV_ALL_LOOT};
    static constexpr std::string_view SAV_MINABLE = "minable";
    /// The positions of the mineable objects still standing.
    static constexpr SaveKey<std::set<Vector3, ExactPositionOrder>> SAV_MINABLE_KEY{SAV_MINABLE};
    static constexpr std::string_view SAV_ALL_CRAFTING_HOLDER = "all crafting processor";
    /// Each crafting processor's queue by the processor's position.
    static constexpr SaveKey<std::map<Vector3, std::vector<std::shared_ptr<CraftingHolder>>, ExactPositionOrder>>
        SAV_ALL_CRAFTING_HOLDER_KEY{SAV_ALL_CRAFTING_HOLDER};
    static constexpr std::string_view SAV_PLAYER_MONEY = "player money";
    static constexpr SaveKey<float> SAV_PLAYER_MONEY_KEY{SAV_PLAYER_MONEY};
    static constexpr std::string_view SAV_PLAYER_ANALYTICS = "player analytics";
    static constexpr SaveKey<AnalyticData> SAV_PLAYER_ANALYTICS_KEY{SAV_PLAYER_ANALYTICS};

    /// Analytics: the level name of leaving the game scene, the death event and its values, in the order sent.
    static constexpr std::string_view AN_QUIT_FROM_SCENE = "Quit from scene";
    static constexpr std::string_view AN_DEATH = "Death";
    static constexpr std::string_view AN_MINUTES_PLAYED = "minutes_played";
    static constexpr std::string_view AN_LAST_KNOWN_HITTER = "suspect";
    static constexpr std::string_view AN_TREE_CHOPPED = "tree chopped";
    static constexpr std::string_view AN_ORE_MINED = "ore mined";
    static constexpr std::string_view AN_FOOD_CONSUMED = "food consumed";
    static constexpr std::string_view AN_KILL_COUNT = "kill count";
    static constexpr std::string_view AN_ITEM_CRAFTED = "item crafted";
    static constexpr std::string_view WALK_DISTANCE = "walk distance";
    static constexpr std::string_view OBJECT_PLACED = "object placed";
    static constexpr std::string_view HAVE_USED_LIGHT = "have used light";

    /// Advertising runs against the live placements.
    static constexpr bool ADS_TEST = false;

    /// Diagnostic lines that mark spots still waiting for a proper fix.
    struct MarkerForChange {
        static constexpr std::string_view BuildingPieceLeftover =
            "there residue caused by trying to place an interactable obj. Now I just exclude it from save";
    };
};

} // namespace kindling
