#pragma once

#include "events/mono_singleton.h"
#include "world/progress_data.h"

namespace kindling {

/// Keeps the progress record of the game scene. At creation it puts the calendar at the start of a new game (a
/// loaded game then sets the saved moment); every frame it adds the scaled frame time to the play time, so
/// nothing accrues while the game is paused.
class ProgressManager : public MonoSingleton<ProgressManager> {
public:
    ProgressData progressData;

    void Awake() override;
    void Update() override;
};

} // namespace kindling
