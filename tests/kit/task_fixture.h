// A world on a manual clock of 0.25 s frames with a TaskComponent on the shell.
// The reference pool starts empty: a pooled group keeps counting serial ids,
// so fresh groups make serial ids start at 1.
#pragma once
#include <gtest/gtest.h>

#include "kit/task_component.h"
#include "platform/engine/engine.h"

namespace KitTest {

class TaskTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log;
    bool poolCleared = (Engine::ReferencePool::ClearAll(), true);
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame, exact in binary
    Engine::SceneObject& shell = world.CreateObject("Shell");
    OrvelKit::TaskComponent& tasks = shell.AddComponent<OrvelKit::TaskComponent>();

    int Frame() const { return static_cast<int>(Engine::Time::FrameCount()); }
};

}  // namespace KitTest
