/*
 * Reads play time from the progress manager, but asks for it only while an engine is current.
 */
#include "frontend/analytic_data.h"

#include "platform/engine/engine.h"
#include "world/progress_manager.h"

namespace kindling {

float AnalyticData::totalLifeSeconds() const {
    const ProgressManager* progress = Engine::TryCurrent() ? ProgressManager::Instance() : nullptr;
    return progress ? progress->progressData.totalLifeSeconds() : 0.0f;
}

} // namespace kindling
