// A world on a manual clock with the log captured, for engine tests.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace EngineTest {

class WorldTest : public ::testing::Test {
protected:
    Engine::ScopedLogCapture log;
    std::vector<std::string> events;  // outlives the world, whose teardown still records
    Engine::World world;
    Engine::ManualClock& clock = world.UseManualClock(0.25);  // seconds per frame, exact in binary
};

// A behaviour that records its steps as "<name>.<step>" into a shared list.
class Recorder : public Engine::Behaviour {
public:
    Recorder(std::vector<std::string>& events, std::string name) : events_(&events), name_(std::move(name)) {}
    Recorder(const Recorder&) = default;

protected:
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Note(const char* step) { events_->push_back(name_ + "." + step); }

    std::vector<std::string>* events_;
    std::string name_;
};

// A behaviour with no steps: a plain routine host.
class Host : public Engine::Behaviour {
public:
    Host() = default;
    Host(const Host&) = default;
};

}  // namespace EngineTest
