#include "frontend/analytic_data.h"

#include "world/progress_manager.h"

namespace kindling {

float AnalyticData::totalLifeSeconds() const {
    const ProgressManager* progress = ProgressManager::Instance();
    return progress ? progress->progressData.totalLifeSeconds : 0.0f;
}

} // namespace kindling
