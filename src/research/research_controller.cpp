/*
 * Records researched ids in an ordered set whose std::less<> comparator lets a string_view be
 * looked up without building a string.
 */
#include "research/research_controller.h"

namespace kindling {

void ResearchController::MarkResearchComplete(std::string_view techID) {
    m_ResearchedTech.emplace(techID);
}

bool ResearchController::IsTechResearched(std::string_view techID) const {
    return m_ResearchedTech.find(techID) != m_ResearchedTech.end();
}

} // namespace kindling
