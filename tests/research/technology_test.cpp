/*
 * Checks the way from a node of the technology tree to a researched id: how category, subcategory
 * and level form the id, when a button is open or locked, and how the cost is taken from inventory
 * and hotbar. The fixture wires a ResearchGUI by hand with its window hidden. Tests add nodes
 * under that window, run a frame so components can start, open the screen through the player's
 * ShowTechnology activity and then select a node. Research results are read back from the
 * ResearchController, which buttons and nodes share.
 */
#include "crafting/crafting_fixture.h"
#include "events/game_registry.h"
#include "events/i_game_pause.h"
#include "platform/engine/time.h"
#include "platform/localisation/localisation.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "research/research_controller.h"
#include "research/research_gui.h"
#include "research/research_table.h"
#include "research/technology.h"
#include "research/technology_button.h"

namespace kindling::test {
namespace {

using Cat = Technology::TechCategoryEnum;
using Sub = Technology::TechSubCategoryEnum;
using Lvl = Technology::TechEnum;

TEST(TechnologyIds, FollowTheTree) {
    // Plain integers allow values outside the enums. Categories and levels run from 1 to 5 and
    // subcategories from 1 to 2; anything else gives "default". Category 5 gives an empty id only
    // while its other parts are in range: 5/2/5 is empty but 5/4/1 is "default".
    struct Case {
        int cat, sub, tech;
        const char* id;
    } cases[] = {
        {1, 1, 1, "Axe Mastery 1"},
        {1, 1, 5, "Axe Mastery 5"},
        {1, 2, 3, "Pickaxe Mastery 3"},
        {2, 1, 2, "Health 2"},
        {2, 2, 5, "Metabolism 5"},
        {3, 1, 1, "Damage 1"},
        {3, 2, 4, "Arsenal 4"},
        {4, 1, 3, "Defense 3"},
        {4, 2, 2, "Structural 2"},
        {5, 1, 1, ""},
        {5, 2, 5, ""},
        {1, 3, 1, "default"},
        {4, 5, 5, "default"},
        {5, 4, 1, "default"},
        {2, 1, 6, "default"},
        {0, 1, 1, "default"},
        {2, 1, 0, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cat) + "/" + std::to_string(c.sub) + "/" + std::to_string(c.tech));
        EXPECT_EQ(Technology::GetTechID(static_cast<Cat>(c.cat), static_cast<Sub>(c.sub), static_cast<Lvl>(c.tech)),
                  c.id);
    }
}

/// Counts pauses and stops the clock as the game flow's manager does.
class TestPause : public Component, public IGamePause {
public:
    // A counter rather than a flag, so pausing twice for one opening shows up as 2 and an
    // unmatched resume as a negative number.
    int paused = 0;
    void PauseGame() override {
        ++paused;
        Engine::Current().time().SetTimeScale(0.0f);
    }
    void UnPauseGame() override {
        --paused;
        Engine::Current().time().SetTimeScale(1.0f);
    }
};

class ResearchTest : public CraftingTest {
protected:
    ResearchController& research = Make("Research").AddComponent<ResearchController>();
    // Each parent is declared before its children, since members are initialised in this order and
    // Make needs the parent to exist.
    GameObject& screen = Make("Research GUI", &gui);
    GameObject& window = Make("Window", &screen);
    GameObject& detail = Make("Detail", &window);
    Text& title = Make("Title", &detail).AddComponent<Text>();
    Button& researchButton = Make("Research Button", &detail).AddComponent<Button>();
    Text& count0 = Make("Count 0", &detail).AddComponent<Text>();
    Image& icon0 = Make("Icon 0", &detail).AddComponent<Image>();
    ResearchGUI* gui_ = nullptr;
    TestPause& pause = Make("Pause").AddComponent<TestPause>();

    ResearchTest() {
        GameRegistry::Current().SetGamePause(Ref<IGamePause>(&pause));
        DataErrors errors;
        engine().System<Localisation>().AddDocument(
            nlohmann::json::parse(R"({"language": "English", "terms": {"Tech Database/Health 1": "Health I"}})"),
            "test terms", errors);
        gui_ = &screen.AddComponent<ResearchGUI>();
        gui_->m_Window = Ref<GameObject>(&window);
        gui_->m_TechDetailSection = Ref<GameObject>(&detail);
        gui_->m_TechDetailTitle = Ref<Text>(&title);
        gui_->m_TechDetailsButton = Ref<Button>(&researchButton);
        // There is just one count and one icon, so only the first cost row of a node can be shown,
        // however many it has.
        gui_->m_IngredientCounts = {Ref<Text>(&count0)};
        gui_->m_IngredientImages = {Ref<Image>(&icon0)};
        // Hidden at the start, so that a window seen active later was opened by the screen. Nodes
        // made under it stay inactive in the hierarchy until then.
        window.SetActive(false);
    }

    TechnologyButton& Node(Cat cat, Sub sub, Lvl level, std::vector<RequiredItem> cost = {}) {
        GameObject& object = Make("Node", &window);
        Technology& node = object.AddComponent<Technology>();
        node.m_TechCategoryEnum = cat;
        node.m_TechSubCategoryEnum = sub;
        node.m_TechEnum = level;
        // GetTechID works from the three enums, so they have to be set before this line.
        node.m_TechName = node.GetTechID();
        node.m_RequiredItems = std::move(cost);
        TechnologyButton& button = object.AddComponent<TechnologyButton>();
        button.m_Technology = Ref<Technology>(&node);
        return button;
    }

    // Calls the click handler directly, so a node can be selected whatever its state, including a
    // locked one.
    void Select(TechnologyButton& button) { button.Clicked(); }
};

TEST_F(ResearchTest, ButtonStatesFollowResearch) {
    TechnologyButton& h1 = Node(Cat::Cat02, Sub::Sub01, Lvl::Tech01);
    TechnologyButton& h2 = Node(Cat::Cat02, Sub::Sub01, Lvl::Tech02);
    TechnologyButton& h3 = Node(Cat::Cat02, Sub::Sub01, Lvl::Tech03);
    TechnologyButton& c5a = Node(Cat::Cat05, Sub::Sub01, Lvl::Tech01);
    TechnologyButton& c5b = Node(Cat::Cat05, Sub::Sub02, Lvl::Tech04);
    RunFrames(1);
    ASSERT_TRUE(player.ShowTechnology.TryStart());
    using S = TechnologyButton::ButtonState;
    EXPECT_EQ(h1.State(), S::Open);
    EXPECT_EQ(h2.State(), S::Locked);
    EXPECT_EQ(h3.State(), S::Locked);
    // This goes straight to the registry, behind the screen's back, so the refresh on the next
    // line is needed before the states are read. Only the next level opens: Health 2 becomes
    // available while Health 3 still waits for it.
    research.MarkResearchComplete("Health 1");
    gui_->UpdateResearchGUI();
    EXPECT_EQ(h1.State(), S::Researched);
    EXPECT_EQ(h2.State(), S::Open);
    EXPECT_EQ(h3.State(), S::Locked);
    EXPECT_EQ(h1.m_TheButtonImage.get(), nullptr);
    // Category 5 shares one id: researching one node researches them all.
    EXPECT_EQ(c5b.State(), S::Locked);
    Select(c5a);
    // The node has no cost, so the click succeeds with an empty inventory, and the states are
    // current without a separate refresh.
    researchButton.onClick.Invoke();
    EXPECT_EQ(c5a.State(), S::Researched);
    EXPECT_EQ(c5b.State(), S::Researched);
}

TEST_F(ResearchTest, CostsCountInventoryAndHotbar) {
    TechnologyButton& node = Node(Cat::Cat02, Sub::Sub01, Lvl::Tech01, {{"Wood", 10}, {"Stone", 5}});
    RunFrames(1);
    Fill(inventoryLoot, {{"Wood", 8}, {"Stone", 9}});
    Fill(hotbarLoot, {{"Wood", 4}});
    ASSERT_TRUE(player.ShowTechnology.TryStart());
    Select(node);
    EXPECT_EQ(title.text(), "Health I");
    EXPECT_TRUE(researchButton.interactable());
    EXPECT_EQ(count0.text(), "10") << "the first cost row";
    // The 10 wood come from the inventory first: all 8 there, then 2 of the 4 in the hotbar,
    // leaving 2. Of the 9 stone, 5 are taken and 4 remain.
    researchButton.onClick.Invoke();
    EXPECT_TRUE(research.IsTechResearched("Health 1"));
    EXPECT_EQ(Describe(inventoryLoot)[0], "-");
    EXPECT_EQ(Describe(hotbarLoot)[0], "Wood 2");
    EXPECT_EQ(Count("Stone"), 4);
    EXPECT_FALSE(researchButton.interactable()) << "researched";
}

// The node checks its cost itself (summed per name); the screen is not the only gate.
TEST_F(ResearchTest, ResearchWithoutTheCostIsRefused) {
    // The two Wood rows add up to 6. Five wood would satisfy either row alone, so a check made row
    // by row would wrongly pass. The row asking for 0 of an item nobody holds must not block the
    // research.
    TechnologyButton& node = Node(Cat::Cat01, Sub::Sub01, Lvl::Tech01, {{"Wood", 3}, {"Wood", 3}, {"Nothing", 0}});
    RunFrames(1);
    Fill(inventoryLoot, {{"Wood", 5}});
    EXPECT_FALSE(node.Technology()->TryResearch());
    EXPECT_FALSE(research.IsTechResearched("Axe Mastery 1"));
    // A refused attempt takes nothing, not even part of the cost.
    EXPECT_EQ(Count("Wood"), 5);
    ASSERT_TRUE(player.ShowTechnology.TryStart());
    Select(node);
    EXPECT_FALSE(researchButton.interactable());
    // This fill replaces the 5 wood already there: with 6 spent, the count below ends at 0.
    Fill(inventoryLoot, {{"Wood", 6}});
    EXPECT_TRUE(node.Technology()->TryResearch());
    EXPECT_EQ(Count("Wood"), 0);
}

TEST_F(ResearchTest, LockedNodeCannotBeResearchedFromTheScreen) {
    // The node costs nothing, so the missing lower levels are the only thing that holds it back.
    TechnologyButton& node = Node(Cat::Cat02, Sub::Sub01, Lvl::Tech03);
    RunFrames(1);
    ASSERT_TRUE(player.ShowTechnology.TryStart());
    Select(node);
    EXPECT_FALSE(researchButton.interactable());
    // Skips the greyed-out button, which shows that BeginResearch refuses a locked node by itself.
    gui_->BeginResearch();
    EXPECT_FALSE(research.IsTechResearched("Health 3"));
}

TEST_F(ResearchTest, TheScreenFreezesTheGameWhileOpen) {
    Node(Cat::Cat02, Sub::Sub01, Lvl::Tech01);
    GameObject& tableObject = Make("Research Table");
    ResearchTable& table = tableObject.AddComponent<ResearchTable>();
    RunFrames(1);
    table.OnInteract();
    EXPECT_TRUE(player.ShowTechnology.Active);
    EXPECT_TRUE(window.activeSelf());
    EXPECT_EQ(engine().time().timeScale(), 0.0f);
    EXPECT_TRUE(player.ViewLocked.Get());
    EXPECT_FALSE(player.ShowTechnology.TryStart()) << "already open";
    // Still 1 after the refused second start: the game was paused once, so the single close below
    // is enough to bring the count back to 0.
    EXPECT_EQ(pause.paused, 1);
    gui_->CloseResearchGUI();
    EXPECT_FALSE(player.ShowTechnology.Active);
    EXPECT_FALSE(window.activeSelf());
    EXPECT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_FALSE(player.ViewLocked.Get());
    EXPECT_EQ(pause.paused, 0);
}

} // namespace
} // namespace kindling::test
