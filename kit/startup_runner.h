// The run of the start-up world, which can start again: Restart tears the
// world down (every behaviour's disable and destroy steps run; loads, show
// callbacks and events still waiting are dropped unrun with the state the
// world kept) and builds a new one with the same builder, which starts as the
// first one did. The app restarts when the base component asks for it
// (BaseComponent::Shutdown(ShutdownType::Restart) stops the world's loop).
//
//   OrvelKit::StartupRunner runner([](Engine::World& world) { BuildStartupScene(world, Options()); });
//   while (...) {
//       runner.World().RunFrame();
//       if (runner.World().StopRequested() && !runner.RestartIfRequested()) break;
//   }
#pragma once
#include <functional>
#include <memory>

#include "platform/engine/world.h"
#include "platform/framework/base_component.h"

namespace OrvelKit {

class StartupRunner {
public:
    // Fills a new world: its clock, its scene. Called at once and on every restart.
    using Builder = std::function<void(Engine::World& world)>;

    explicit StartupRunner(Builder build);
    ~StartupRunner();
    StartupRunner(const StartupRunner&) = delete;
    StartupRunner& operator=(const StartupRunner&) = delete;

    Engine::World& World() const { return *world_; }

    // What the current world's base component asked for; None without one.
    Framework::ShutdownType RequestedShutdown() const;
    // Restarts when a restart was asked for; true then.
    bool RestartIfRequested();
    // Tears the current world down and builds the next.
    void Restart();
    // Restarts so far.
    int Restarts() const { return restarts_; }

private:
    void Build();

    Builder build_;
    std::unique_ptr<Engine::World> world_;
    int restarts_ = 0;
};

}  // namespace OrvelKit
