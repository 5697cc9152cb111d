/*
 * Runs the research screen through callbacks wired in Start: the player's ShowTechnology activity
 * opens and closes it, node buttons choose the highlighted technology, and tabs choose the visible
 * content group. Opening, selecting and pressing the research button all end in UpdateResearchGUI,
 * which redraws from the highlighted node and the present research and inventory. The close button
 * asks the activity to stop instead of hiding the window itself.
 */
#include "research/research_gui.h"

#include "items/item_database.h"
#include "platform/data/field_codec.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "research/technology.h"
#include "research/technology_button.h"

namespace kindling {

void ResearchGUI::Start() {
    if (PlayerEventHandler* player = Player()) {
        player->ShowTechnology.AddStartTryer(Bind<&ResearchGUI::TryStart_Research>(this));
        player->ShowTechnology.AddStopTryer(Bind<&ResearchGUI::TryStop_Research>(this));
    }
    m_Runtime.allTechButtons.clear();
    for (TechnologyButton* button : gameObject().GetComponentsInChildren<TechnologyButton>(true)) {
        m_Runtime.allTechButtons.emplace_back(button);
        button->Selected.AddListener(Bind<&ResearchGUI::ShowTechDetails>(this));
    }
    if (Button* research = m_TechDetailsButton.get()) {
        research->onClick.AddListener(*this, [this] { BeginResearch(); });
    }
    if (Button* close = m_CloseButton.get()) {
        close->onClick.AddListener(*this, [this] { CloseResearchGUI(); });
    }
    for (size_t i = 0; i < m_CategoryToggles.size(); ++i) {
        if (Toggle* tab = m_CategoryToggles[i].get()) {
            tab->onValueChanged.AddListener(*this, [this, i](bool on) { OnCategoryToggled(i, on); });
        }
    }
    // Must come after the loop above, because the handlers have to be attached before the event is
    // invoked. Setting the tab silently and then invoking by hand runs them once, even if the tab
    // was already on.
    if (Toggle* tab = m_DefaultCategoryToogle.get()) {
        tab->SetIsOnWithoutNotify(true);
        tab->onValueChanged.Invoke(true);
    }
}

// Reacts only to a tab turning on, so the order in which the old tab goes off and the new one goes
// on does not matter. An index past m_AllContent, such as tab 4 with four groups, leaves every
// group hidden.
void ResearchGUI::OnCategoryToggled(size_t index, bool on) {
    if (!on) {
        return;
    }
    DeactivateAllContent();
    if (index < m_AllContent.size()) {
        if (GameObject* group = m_AllContent[index].get()) {
            group->SetActive(true);
        }
    }
}

void ResearchGUI::DeactivateAllContent() {
    for (const Ref<GameObject>& content : m_AllContent) {
        if (GameObject* group = content.get()) {
            group->SetActive(false);
        }
    }
}

// Refuses while the activity is already active, so FreezeMode is not entered a second time for one
// UnFreezeMode in TryStop_Research. The redraw is needed because research and inventory may have
// changed since the screen was last open.
bool ResearchGUI::TryStart_Research() {
    PlayerEventHandler* player = Player();
    if (player && player->ShowTechnology.Active) {
        return false;
    }
    if (GameObject* window = m_Window.get()) {
        window->SetActive(true);
    }
    FreezeMode();
    UpdateResearchGUI();
    return true;
}

bool ResearchGUI::TryStop_Research() {
    if (GameObject* window = m_Window.get()) {
        window->SetActive(false);
    }
    UnFreezeMode();
    return true;
}

// Hiding the window directly would leave the game frozen and the activity running; stopping the
// activity is what leads to TryStop_Research.
void ResearchGUI::CloseResearchGUI() {
    if (PlayerEventHandler* player = Player()) {
        player->ShowTechnology.TryStop();
    }
}

// An empty reference clears the selection, and the redraw then hides the detail section.
void ResearchGUI::ShowTechDetails(const Ref<TechnologyButton>& technologyButton) {
    m_Runtime.highlightedTech = technologyButton ? technologyButton->m_Technology : Ref<Technology>();
    UpdateResearchGUI();
}

void ResearchGUI::UpdateResearchGUI() {
    // Buttons are refreshed before the early return below, so they are right even with nothing
    // selected. All of them are visited because researching one node can open the next.
    for (const Ref<TechnologyButton>& button : m_Runtime.allTechButtons) {
        if (TechnologyButton* b = button.get()) {
            b->Set();
        }
    }
    Technology* node = m_Runtime.highlightedTech.get();
    if (GameObject* section = m_TechDetailSection.get()) {
        section->SetActive(node != nullptr);
    }
    if (!node) {
        return;
    }
    if (Text* title = m_TechDetailTitle.get()) {
        title->SetText(node->TechName());
    }
    if (Image* icon = m_TechDetailIcon.get()) {
        icon->SetSprite(node->TechSprite());
    }
    if (Text* desc = m_TechDetailDesc.get()) {
        desc->SetText(node->TechDesc());
    }
    if (Button* research = m_TechDetailsButton.get()) {
        research->SetInteractable(!node->IsResearched() && node->HasRequiredItems() && node->IsPrevTechResearched());
    }
    auto showRow = [this](size_t i, bool shown) {
        if (i < m_IngredientImages.size() && m_IngredientImages[i]) {
            m_IngredientImages[i]->gameObject().SetActive(shown);
        }
        if (i < m_IngredientCounts.size() && m_IngredientCounts[i]) {
            m_IngredientCounts[i]->gameObject().SetActive(shown);
        }
    };
    // The longer list sets the row count: with 4 images and 3 counts there are 4 rows, and the
    // fourth shows only an icon. Every row is hidden first, or a node with 1 cost would keep rows
    // left over from one with 3.
    const size_t rows = std::max(m_IngredientImages.size(), m_IngredientCounts.size());
    for (size_t i = 0; i < rows; ++i) {
        showRow(i, false);
    }
    const std::shared_ptr<ItemDatabase> database = LiveItemDatabase();
    // Costs beyond the rows authored are not shown; they are still charged.
    for (size_t i = 0; i < node->m_RequiredItems.size() && i < rows; ++i) {
        const RequiredItem& cost = node->m_RequiredItems[i];
        showRow(i, true);
        if (i < m_IngredientImages.size() && m_IngredientImages[i]) {
            // An item the database does not know, or a missing database, gives an empty sprite,
            // while the amount is still shown.
            std::shared_ptr<ItemData> item;
            const bool known = database && database->FindItemByName(cost.Name(), item);
            m_IngredientImages[i]->SetSprite(known ? item->Icon() : std::string());
        }
        if (i < m_IngredientCounts.size() && m_IngredientCounts[i]) {
            m_IngredientCounts[i]->SetText(std::to_string(cost.Amount()));
        }
    }
}

void ResearchGUI::BeginResearch() {
    if (Technology* node = m_Runtime.highlightedTech.get()) {
        // The research button's own gate, kept for a press that reaches here while it is disabled.
        if (!node->IsResearched() && node->IsPrevTechResearched()) {
            // TryResearch checks the costs but neither of the two conditions above; without them a
            // researched node could be paid for again and a level could be skipped.
            node->TryResearch();
        }
    }
    UpdateResearchGUI();
}

} // namespace kindling
