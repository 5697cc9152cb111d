/*
 * Pins down how the research registry stores technology ids: a set of exact strings that marking
 * extends and loading replaces. A fresh controller is made for each test, and the static
 * Instance() finds it for as long as it lives in the scene.
 */
#include "research/research_controller.h"

#include "support/engine_fixture.h"

namespace kindling::test {
namespace {

class ResearchControllerTest : public EngineTest {
protected:
    ResearchController& research = Make("Research").AddComponent<ResearchController>();
};

TEST_F(ResearchControllerTest, MarkingAddsEachIdOnce) {
    EXPECT_FALSE(research.IsTechResearched("Health 1"));
    research.MarkResearchComplete("Health 1");
    research.MarkResearchComplete("Health 1");
    EXPECT_TRUE(research.IsTechResearched("Health 1"));
    // Comparing the whole set shows that marking adds no other id.
    EXPECT_EQ(research.ResearchedTech(), ResearchController::TechSet{"Health 1"});
}

TEST_F(ResearchControllerTest, IdsCompareExactly) {
    research.MarkResearchComplete("Health 1");
    research.MarkResearchComplete("Pickaxe Mastery 3");
    // Covers changes of case, stray whitespace, a bare prefix and a longer number. The empty id
    // must be tested here, before it is marked below.
    for (const char* other : {"health 1", "HEALTH 1", "Health 1 ", " Health 1", "Health", "Health 10",
                              "Pickaxe Mastery", "Pickaxe Mastery 3\n", ""}) {
        EXPECT_FALSE(research.IsTechResearched(other)) << '"' << other << '"';
    }
    // The empty id is a technology of its own (all of category 05 share it).
    research.MarkResearchComplete("");
    EXPECT_TRUE(research.IsTechResearched(""));
}

TEST_F(ResearchControllerTest, LoadingReplacesTheWholeSet) {
    research.MarkResearchComplete("Health 1");
    research.MarkResearchComplete("Damage 2");
    research.SetResearchedTech({});
    EXPECT_FALSE(research.IsTechResearched("Health 1"));
    EXPECT_FALSE(research.IsTechResearched("Damage 2"));

    // Level 4 is loaded without levels 1 and 3, and is kept as given.
    research.SetResearchedTech({"Structural 2", "Structural 4"});
    EXPECT_TRUE(research.IsTechResearched("Structural 4"));
    EXPECT_FALSE(research.IsTechResearched("Health 1"));
}

TEST_F(ResearchControllerTest, InstanceIsTheSceneRegistry) {
    EXPECT_EQ(ResearchController::Instance(), &research);
    // No frame runs before the next check, so destruction must clear the instance at once.
    engine().Destroy(research.gameObject());
    EXPECT_EQ(ResearchController::Instance(), nullptr);
}

} // namespace
} // namespace kindling::test
