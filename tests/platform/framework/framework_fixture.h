// A world on a manual clock with a start-up shell object and the log captured.
#pragma once
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace FrameworkTest {

class FrameworkTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log;
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame, exact in binary
    Engine::SceneObject& shell = world.CreateObject("Shell");
};

}  // namespace FrameworkTest
