#pragma once

#include "events/gui_behaviour.h"
#include "platform/data/designer_fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

#include <vector>

namespace kindling {

class Button;
class Image;
class Technology;
class TechnologyButton;
class Text;
class Toggle;

/// The research screen: the tryer of the player's ShowTechnology. Open, it freezes the game and shows every node
/// in its state; the detail panel shows the selected node, its costs and the research button.
class ResearchGUI : public GUIBehaviour<ResearchGUI> {
public:
    Ref<GameObject> m_Window;
    std::vector<Ref<GameObject>> m_AllContent;
    Ref<GameObject> m_TechDetailSection;
    Ref<Text> m_TechDetailTitle;
    Ref<Image> m_TechDetailIcon;
    Ref<Text> m_TechDetailDesc;
    Ref<Button> m_TechDetailsButton;
    std::vector<Ref<Image>> m_IngredientImages;
    std::vector<Ref<Text>> m_IngredientCounts;
    Ref<Toggle> m_DefaultCategoryToogle;
    /// The tabs, one per content group in the same order; turning one on shows its group alone.
    std::vector<Ref<Toggle>> m_CategoryToggles;
    Ref<Button> m_CloseButton;

    template <typename Fields>
    static void DescribeFields(Fields& f) {
        f.Field("m_Window", &ResearchGUI::m_Window)
            .Field("m_AllContent", &ResearchGUI::m_AllContent)
            .Field("m_TechDetailSection", &ResearchGUI::m_TechDetailSection)
            .Field("m_TechDetailTitle", &ResearchGUI::m_TechDetailTitle)
            .Field("m_TechDetailIcon", &ResearchGUI::m_TechDetailIcon)
            .Field("m_TechDetailDesc", &ResearchGUI::m_TechDetailDesc)
            .Field("m_TechDetailsButton", &ResearchGUI::m_TechDetailsButton)
            .Field("m_IngredientImages", &ResearchGUI::m_IngredientImages)
            .Field("m_IngredientCounts", &ResearchGUI::m_IngredientCounts)
            .Field("m_DefaultCategoryToogle", &ResearchGUI::m_DefaultCategoryToogle)
            .Field("m_CategoryToggles", &ResearchGUI::m_CategoryToggles)
            .Field("m_CloseButton", &ResearchGUI::m_CloseButton);
    }

    void Start() override;

    void ShowTechDetails(const Ref<TechnologyButton>& technologyButton);
    void UpdateResearchGUI();
    void BeginResearch();
    void CloseResearchGUI();
    void DeactivateAllContent();
    bool TryStart_Research();
    bool TryStop_Research();

    const std::vector<Ref<TechnologyButton>>& AllTechButtons() const { return m_Runtime.allTechButtons; }
    Technology* HighlightedTech() const { return m_Runtime.highlightedTech.get(); }

private:
    void OnCategoryToggled(size_t index, bool on);

    struct Runtime {
        std::vector<Ref<TechnologyButton>> allTechButtons;
        Ref<Technology> highlightedTech;
    } m_Runtime;
};

} // namespace kindling
