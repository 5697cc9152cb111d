#pragma once

#include "events/mono_singleton.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace kindling {

/// The research state of a game: the set of researched technology ids ("Axe Mastery 3"). Whatever research
/// unlocks is decided elsewhere by asking IsTechResearched. Ids compare exactly, case included.
class ResearchController : public MonoSingleton<ResearchController> {
public:
    using TechSet = std::set<std::string, std::less<>>;

    /// Adds the id; an id already there stays a single entry.
    void MarkResearchComplete(std::string_view techID);
    bool IsTechResearched(std::string_view techID) const;

    /// The saved set; loading a game replaces it whole.
    const TechSet& ResearchedTech() const { return m_ResearchedTech; }
    void SetResearchedTech(TechSet researchedTech) { m_ResearchedTech = std::move(researchedTech); }

private:
    TechSet m_ResearchedTech;
};

} // namespace kindling
