#pragma once

#include "app/runner.h"
#include "platform/data/data_errors.h"
#include "platform/data/scene_manager.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

namespace kindling::test {

/// A fresh engine with the shipped game data loaded and the City open.
class CityTest : public EngineTest {
protected:
    /// Loads every table and opens "City", then runs `frames` frames; use inside ASSERT_NO_FATAL_FAILURE.
    void OpenCity(int frames) {
        DataErrors errors;
        ASSERT_TRUE(LoadGameData(engine(), errors)) << ::testing::PrintToString(errors.lines());
        ASSERT_TRUE(engine().System<SceneManager>().LoadScene("City"));
        RunFrames(frames);
    }
};

} // namespace kindling::test
