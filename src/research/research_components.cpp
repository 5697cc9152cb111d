/*
 * Registers the four component types of the technology tree with the registry the caller passes
 * in, so that designer data can use them; it keeps no state of its own.
 */
#include "research/research_components.h"

#include "platform/data/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "research/research_gui.h"
#include "research/research_table.h"
#include "research/technology.h"
#include "research/technology_button.h"

namespace kindling {

void RegisterResearchComponents(ComponentRegistry& registry) {
    registry.Register<Technology>();
    registry.Register<TechnologyButton>();
    registry.Register<ResearchGUI>();
    registry.Register<ResearchTable>();
}

} // namespace kindling
