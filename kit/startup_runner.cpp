/*
 * Keeps one start-up world alive at a time: the constructor and every restart go through Build,
 * which makes the world and hands it to the stored builder. Nothing restarts by itself; the caller
 * polls RestartIfRequested, which reads the base component's request.
 */
#include "kit/startup_runner.h"

#include "platform/engine/log.h"

namespace OrvelKit {

StartupRunner::StartupRunner(Builder build) : build_(std::move(build)) { Build(); }

StartupRunner::~StartupRunner() = default;

void StartupRunner::Build() {
    world_ = std::make_unique<Engine::World>("Startup");
    // The builder is called but kept, so a later restart can fill its world the same way.
    if (build_) build_(*world_);
}

Framework::ShutdownType StartupRunner::RequestedShutdown() const {
    const Framework::BaseComponent* base = world_->FindComponent<Framework::BaseComponent>(true);
    return base ? base->RequestedShutdown() : Framework::ShutdownType::None;
}

bool StartupRunner::RestartIfRequested() {
    if (RequestedShutdown() != Framework::ShutdownType::Restart) return false;
    Restart();
    return true;
}

void StartupRunner::Restart() {
    ++restarts_;
    Engine::Log::Info("Restarting: the world is torn down and built again ({0}).", restarts_);
    // The old world goes first: worlds are current in the order they are made.
    world_.reset();
    Build();
}

}  // namespace OrvelKit
