/*
 * Feeds language tables to the engine's Localisation and checks which language becomes current and
 * what a term translates to. With no choice made, the current language depends on the tables
 * present; once SetCurrentLanguage succeeds, tables added later leave it alone. A missing term
 * gives an empty string, so the tests can tell it from a translated one.
 */
#include "platform/data/data_folder.h"
#include "platform/localisation/localisation.h"
#include "support/engine_fixture.h"
#include "support/source_data.h"

namespace kindling::test {
namespace {

using LocalisationTest = EngineTest;

// Parses the text and adds it as a table, with `file` serving as the name that error lines begin
// with. Text that does not parse adds no table, and both steps report into the same list.
void Add(Localisation& localisation, const std::string& text, const std::string& file, DataErrors& errors) {
    if (const auto document = DataFolder::ParseJson(text, file, errors)) {
        localisation.AddDocument(*document, file, errors);
    }
}

TEST_F(LocalisationTest, TranslatesInTheCurrentLanguageAndGivesEmptyTextWithoutATranslation) {
    Localisation& localisation = engine().System<Localisation>();
    EXPECT_EQ(localisation.Translate("Item Database/Wood"), "") << "no tables yet";
    EXPECT_EQ(localisation.currentLanguage(), "English") << "no tables yet";
    DataErrors errors;
    Add(localisation, R"({"language": "German", "terms": {"Item Database/Wood": "Holz"}})", "data/l/de.json", errors);
    // Nobody chose German; it is current because no other table exists, and it gives way as soon
    // as English arrives below.
    EXPECT_EQ(localisation.currentLanguage(), "German") << "the only table";
    Add(localisation, R"({"language": "English", "terms": {"Item Database/Wood": "Wood", "Item Database/Axe": "Axe"}})",
        "data/l/en.json", errors);
    EXPECT_EQ(localisation.currentLanguage(), "English") << "English unless a language was chosen";
    EXPECT_EQ(errors.lines(), std::vector<std::string>{});

    EXPECT_EQ(localisation.Translate("Item Database/Wood"), "Wood");
    EXPECT_TRUE(localisation.HasLanguage("German"));
    EXPECT_FALSE(localisation.HasLanguage("French"));
    // A language without a table is refused, and the current one stays as it was.
    EXPECT_FALSE(localisation.SetCurrentLanguage("French"));
    EXPECT_EQ(localisation.currentLanguage(), "English");
    EXPECT_TRUE(localisation.SetCurrentLanguage("German"));
    EXPECT_EQ(localisation.Translate("Item Database/Wood"), "Holz");
    // English does have this term, so the empty result shows that there is no fallback to another
    // language's table.
    EXPECT_EQ(localisation.Translate("Item Database/Axe"), "") << "German has no term for it";

    Add(localisation, R"({"language": "German", "terms": {}})", "data/l/de2.json", errors);
    Add(localisation, R"({"language": "French", "terms": {"Item Database/Wood": 3}})", "data/l/fr.json", errors);
    EXPECT_EQ(localisation.currentLanguage(), "German") << "a chosen language stays chosen";
    // The list was empty before these last two tables, so both lines come from them: one for the
    // repeated language, one for a term whose value is a number.
    EXPECT_EQ(errors.lines(), (std::vector<std::string>{
                                  "data/l/de2.json: language: a second table for \"German\"",
                                  "data/l/fr.json: terms.Item Database/Wood: expected a text, not 3",
                              }));
}

TEST_F(LocalisationTest, TheShippedTablesLoad) {
    Localisation& localisation = engine().System<Localisation>();
    DataErrors errors;
    localisation.Load(DataFolder(SourceDataFolder()), errors);
    EXPECT_EQ(errors.lines(), std::vector<std::string>{});
    EXPECT_EQ(localisation.currentLanguage(), "English");
    // The key ends in the same words as its text, but a missing term would give an empty string,
    // so this does prove the table holds it.
    EXPECT_EQ(localisation.Translate("Gameplay Menu/Very Far"), "Very Far");
}

} // namespace
} // namespace kindling::test
