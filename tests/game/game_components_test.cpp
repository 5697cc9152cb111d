/*
 * Checks the game's component types as template data sees them: the names they are registered
 * under, the fields they offer and the errors given for fields they do not. The fixture registers
 * the types with the engine's ComponentRegistry, and AddTemplates feeds JSON text to the
 * TemplateLibrary and returns the error lines. Tests then either instantiate the template and
 * inspect the component, or match the errors.
 */
#include "game/game_components.h"

#include "events/player_event_handler.h"
#include "platform/data/component_registry.h"
#include "platform/data/data_folder.h"
#include "platform/data/template_library.h"
#include "player/player_vitals.h"
#include "support/engine_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kindling::test {
namespace {

class GameComponentsTest : public EngineTest {
protected:
    GameComponentsTest() { RegisterGameComponents(engine().System<ComponentRegistry>()); }

    TemplateLibrary& templates() { return engine().System<TemplateLibrary>(); }

    /// Adds a templates file and checks it; the errors found.
    std::vector<std::string> AddTemplates(const std::string& text) {
        const std::string file = "data/templates/t.json";
        DataErrors errors;
        // Text that does not parse adds no document but leaves its errors in the list. CheckAll
        // runs either way, so the result holds the errors of both steps.
        if (const auto document = DataFolder::ParseJson(text, file, errors)) {
            templates().AddDocument(*document, file, errors);
        }
        templates().CheckAll(errors);
        return errors.lines();
    }
};

TEST_F(GameComponentsTest, TheGamesTypesAreNamedByTheirTypeNames) {
    const ComponentRegistry& registry = engine().System<ComponentRegistry>();
    // Template files refer to components by these strings in "type", so renaming one breaks the
    // data that uses it.
    for (const char* name : {"PlayerEventHandler", "EntityEventHandler", "AIEventHandler", "ObstacleEventHandler",
                             "HitBox", "GenericVitals", "PlayerVitals", "ResearchController", "ProgressManager",
                             "AnalyticManager", "GameController", "GUIController"}) {
        EXPECT_NE(registry.Find(name), nullptr) << name;
    }
    // Pins the field names, their kinds and their order. The newline at the end makes the last
    // field part of the check: a field added after it would fail the match.
    EXPECT_THAT(registry.DescribeTypes(),
                ::testing::HasSubstr("PlayerVitals: m_HealthRegeneration (StatRegenData), EntityID (text), EntityName "
                                     "(text), m_StaminaRegeneration (StatRegenData), m_BreathingHeavyAudio "
                                     "(SoundPlayer), m_BreathingHeavyDuration (number), "
                                     "m_JumpStaminaTake (number), m_ThirstDepletion (StatDepleter), m_HungerDepletion "
                                     "(StatDepleter), m_SleepRestoresHealth (bool)\n"));
}

TEST_F(GameComponentsTest, PlayerVitalsTakeTheirNestedRecordsFromDataAndCopiesKeepThem) {
    // Asserted, because the checks below mean nothing if the template was refused. The nested
    // records are given only in part, which tests that reading one leaves its other members alone.
    ASSERT_THAT(AddTemplates(R"({"templates": [{"name": "Player", "components": [
        {"type": "PlayerEventHandler"},
        {"type": "PlayerVitals", "fields": {
            "m_HealthRegeneration": {"m_Pause": 4},
            "m_StaminaRegeneration": {"m_Enabled": false, "m_Speed": 25},
            "m_JumpStaminaTake": 20,
            "m_HungerDepletion": {"m_Damage": 5, "m_DamagePeriod": 1.5},
            "m_ThirstDepletion": {"m_DepleterType": 2},
            "EntityName": "Survivor"}}]}]})"),
                ::testing::IsEmpty());

    GameObject* first = templates().Instantiate("Player", Vector3::zero(), Quaternion::identity());
    ASSERT_NE(first, nullptr);
    // Made from the first object and not from the template, so the loop checks the reading of the
    // data on one and the copying on the other.
    GameObject* second = &engine().Instantiate(*first);
    for (GameObject* object : {first, second}) {
        const PlayerVitals* vitals = object->GetComponent<PlayerVitals>();
        ASSERT_NE(vitals, nullptr);
        EXPECT_EQ(vitals->m_HealthRegeneration.m_Pause, 4.0f);
        EXPECT_EQ(vitals->m_HealthRegeneration.m_Speed, 10.0f) << "a field not given keeps its default";
        EXPECT_FALSE(vitals->m_StaminaRegeneration.m_Enabled);
        EXPECT_EQ(vitals->m_StaminaRegeneration.m_Speed, 25.0f);
        EXPECT_EQ(vitals->m_JumpStaminaTake, 20.0f);
        // The data gives this record a damage and a period but no type, so the type must still be
        // the default of this particular field.
        EXPECT_EQ(vitals->m_HungerDepletion.m_DepleterType, DepleterType::hunger);
        EXPECT_EQ(vitals->m_HungerDepletion.m_Damage, 5.0f);
        EXPECT_EQ(vitals->m_HungerDepletion.m_DamagePeriod, 1.5f);
        // The template gives the type as the number 2, while the error test below gives one as
        // text; both forms reach the enumeration's reader.
        EXPECT_EQ(vitals->m_ThirstDepletion.m_DepleterType, DepleterType::thirst);
        EXPECT_EQ(vitals->EntityName, "Survivor");
    }
}

TEST_F(GameComponentsTest, RunningStateAndUnknownKindsAreDataErrors) {
    // ElementsAre demands exactly these three errors in this order, so reading must go on after
    // the first one. Running state such as m_NextRegenTime is not a registered field and is
    // reported as unknown instead of being set. Members of nested records are named by their
    // dotted path.
    EXPECT_THAT(AddTemplates(R"({"templates": [{"name": "Player", "components": [
        {"type": "PlayerVitals", "fields": {
            "m_HungerDepletion": {"m_DepleterType": "hungry"},
            "m_StaminaRegeneration": {"m_NextRegenTime": 3},
            "m_StopMetabolism": true}}]}]})"),
                ::testing::ElementsAre(
                    ::testing::HasSubstr("m_HungerDepletion.m_DepleterType: unknown DepleterType \"hungry\""),
                    ::testing::HasSubstr("m_StaminaRegeneration.m_NextRegenTime: unknown field"),
                    ::testing::HasSubstr("m_StopMetabolism: unknown field")));
}

} // namespace
} // namespace kindling::test
