#pragma once

#include <string>
#include <vector>

namespace kindling {

/// Every tuning number of the game. A value is a constant, a step function of the technologies researched (the
/// highest researched step of its line wins), or a function of the days survived. Nothing is stored: each read
/// asks the scene's research registry and progress record. Without a registry every value is its base value
/// (nothing researched); without a progress record the days survived count as 0.
struct BalanceManager {
    struct General {
        /// Seconds of real play per in-game day.
        static int DayLengthInSecond();
    };

    struct Spawn {
        /// Groups the dynamic spawner may keep: one more per day survived, from 2 up to 6.
        static int AllowedSpawnCount();
        static float InitialSpawnCount();
        static float DeltaSpawnGroup();
        static int MaxGroupSpawn();
    };

    struct Invasion {
        /// Invaders allowed: one more every second day survived, from 1 up to 3.
        static int AllowedInvaderCount();
        static float InitialInvaderSpawn();
        static float DeltaInvaderSpawn();
        static int MaxInvaderSpawn();
    };

    struct Player {
        /// Fraction of incoming damage the player absorbs ("Health" 1, 3, 5).
        static float PlayerResistance();
        /// Health regeneration rate ("Health" 2, 4).
        static float PlayerRegenRate();
        /// Stamina spent per second of running ("Metabolism" 1, 3, 5).
        static float StaminaDepletionRate();
        /// Hunger lost per second ("Metabolism" 2, 4).
        static float HungerDepletionRate();
        static float ThirstDepletionRate();
        /// Firearm damage ("Damage" 1, 3, 5).
        static float PlayerRangeDamageMultipler();
        /// Melee weapon and tool damage ("Damage" 2, 4).
        static float PlayerMeleeDamageMultipler();
        /// Resistance of the player's structures ("Structural" 1, 3, 5).
        static float PlayerStructureStrengthMultiplier();
        /// Turret damage ("Defense" 3, 5).
        static float PlayerTurretDamageMultiplier();
        /// Seconds the player stays guilty after a crime.
        static float PlayerGuiltyTimeSpan();
    };

    struct Creature {
        static float HumanResistance();
        static float CreatureWeakResistance();
        static float CreatureNormalResistance();
        static float CreatureStrongResistance();
        static float AIDamageMultipler();
        static float AIMeleeReach();
    };

    struct Building {
        static float WoodResistance();
        static float StoneResistance();
        static float MetalResistance();
    };

    struct Yields {
        /// Resource units in a whole tree ("Axe Mastery" 1, 3, 5).
        static int TreeYields();
        /// Resource units in a whole ore rock ("Pickaxe Mastery" 1, 3, 5).
        static int MetalOreYields();
        static int SulfurOreYields();
        static int MushroomYields();
        static int TomatoYields();

        /// Item names a mineable gives; a new list on every call.
        static std::vector<std::string> TreeResourceYields();
        static std::vector<std::string> MetalOreResourceYields();
        static std::vector<std::string> SulfurOreResourceYields();
        static std::vector<std::string> MushroomResourceYields();
        static std::vector<std::string> TomatoResourceYields();

        struct WeaponStats {
            static float ToolCutWoodSpeedMultiplier();
        };
    };
};

} // namespace kindling
