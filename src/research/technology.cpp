/*
 * Answers what the research screen asks about one node by turning its place into an id and looking
 * that id up in ResearchController, so the node holds no researched flag of its own. Costs are
 * copied into a Recipe, which lets the crafting helpers count and take the items. TryResearch ties
 * both together: check the costs, take them, then mark the id.
 */
#include "research/technology.h"

#include "crafting/ingredients.h"
#include "items/inventory_controller.h"
#include "platform/data/field_codec.h"
#include "platform/engine/engine.h"
#include "platform/localisation/localisation.h"
#include "platform/ui/image.h"
#include "research/research_controller.h"
#include "rules/static_values.h"

#include <limits>

namespace kindling {

// The numbers must match the enumerators in the header, which start at 1. The table is static so
// that the returned span stays valid after the call; the two functions below work the same way.
std::span<const EnumName> EnumNamesOf(Technology::TechCategoryEnum) {
    static constexpr EnumName kNames[] = {{"Cat01", 1}, {"Cat02", 2}, {"Cat03", 3}, {"Cat04", 4}, {"Cat05", 5}};
    return kNames;
}
std::span<const EnumName> EnumNamesOf(Technology::TechSubCategoryEnum) {
    static constexpr EnumName kNames[] = {{"Sub01", 1}, {"Sub02", 2}, {"Sub03", 3}, {"Sub04", 4}, {"Sub05", 5}};
    return kNames;
}
std::span<const EnumName> EnumNamesOf(Technology::TechEnum) {
    static constexpr EnumName kNames[] = {{"Tech01", 1}, {"Tech02", 2}, {"Tech03", 3}, {"Tech04", 4}, {"Tech05", 5}};
    return kNames;
}

namespace {
// Gives empty text when no engine is running, since there is then no Localisation to ask.
std::string TranslateTech(const std::string& key) {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->System<Localisation>().Translate(std::string(StaticValues::TECH_DATABASE) + key)
                  : std::string();
}
} // namespace

std::string Technology::TechName() const {
    return TranslateTech(m_TechName);
}
std::string Technology::TechDesc() const {
    return TranslateTech(m_TechDesc);
}
std::string Technology::TechSprite() const {
    return m_TechImage ? m_TechImage->sprite() : std::string();
}

std::string Technology::GetTechID(TechCategoryEnum cat, TechSubCategoryEnum sub, TechEnum tech) {
    const int c = static_cast<int>(cat);
    const int s = static_cast<int>(sub);
    const int t = static_cast<int>(tech);
    // Category 5's ids are the empty text in the table, so all of its nodes are researched together.
    if (c < 1 || c > 5 || s < 1 || s > 2 || t < 1 || t > 5) {
        return "default";
    }
    return std::string(StaticValues::Technology::NAMES[c - 1][s - 1][t - 1]);
}

bool Technology::IsResearched() const {
    const ResearchController* research = ResearchController::Instance();
    return research && research->IsTechResearched(GetTechID());
}

bool Technology::IsPrevTechResearched() const {
    if (m_TechEnum == TechEnum::Tech01) {
        return true;
    }
    const ResearchController* research = ResearchController::Instance();
    // Level 1 has returned already, so a level 3 node asks for level 2 of the same category and
    // sub-category.
    const auto below = static_cast<TechEnum>(static_cast<int>(m_TechEnum) - 1);
    return research && research->IsTechResearched(GetTechID(m_TechCategoryEnum, m_TechSubCategoryEnum, below));
}

bool Technology::HasRequiredItems() const {
    InventoryController* inventory = InventoryController::Instance();
    // Without an inventory only a node that costs nothing counts as affordable.
    if (!inventory) {
        return m_RequiredItems.empty();
    }
    Recipe cost;
    cost.m_RequiredItems = m_RequiredItems;
    return cost.m_RequiredItems.empty() || PlayerHasIngredients(*inventory, cost, 1);
}

bool Technology::TryResearch() {
    ResearchController* research = ResearchController::Instance();
    if (!research || !HasRequiredItems()) {
        return false;
    }
    // The costs were checked above, so without an inventory only a free node gets this far and
    // there is nothing to take.
    if (InventoryController* inventory = InventoryController::Instance()) {
        Recipe cost;
        cost.m_RequiredItems = m_RequiredItems;
        TakeIngredients(*inventory, cost, 1);
    }
    research->MarkResearchComplete(GetTechID());
    return true;
}

} // namespace kindling
