#include "research/research_controller.h"

#include "platform/engine/engine.h"

namespace kindling {

ResearchController* ResearchController::Instance() {
    // singleton: MonoSingleton<ResearchController>::Instance
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindObjectOfType<ResearchController>() : nullptr;
}

void ResearchController::MarkResearchComplete(std::string_view techID) {
    m_ResearchedTech.emplace(techID);
}

bool ResearchController::IsTechResearched(std::string_view techID) const {
    return m_ResearchedTech.find(techID) != m_ResearchedTech.end();
}

} // namespace kindling
