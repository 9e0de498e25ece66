/*
 * Forwards frame rate and game speed to the engine's time settings and passes shutdown requests to
 * the world. Being paused is not a flag of its own: it is read from the time scale, so setting the
 * speed to 0 pauses as well.
 */
#include "platform/framework/base_component.h"

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace Framework {

void BaseComponent::OnComponentCreate() {
    // Applies a rate that was set before creation, or the default.
    Engine::Time::SetTargetFrameRate(frameRate_);
}

int BaseComponent::FrameRate() const {
    return Engine::Time::TargetFrameRate();
}

void BaseComponent::SetFrameRate(int framesPerSecond) {
    frameRate_ = framesPerSecond;
    Engine::Time::SetTargetFrameRate(framesPerSecond);
}

float BaseComponent::GameSpeed() const {
    return Engine::Time::TimeScale();
}

void BaseComponent::SetGameSpeed(float speed) {
    Engine::Time::SetTimeScale(speed < 0.0f ? 0.0f : speed);
}

void BaseComponent::PauseGame() {
    if (IsGamePaused()) return;
    gameSpeedBeforePause_ = GameSpeed();
    SetGameSpeed(0.0f);
}

void BaseComponent::ResumeGame() {
    // After pausing at 2 and then setting the speed to 1, resuming must not bring back 2.
    if (!IsGamePaused()) return;
    SetGameSpeed(gameSpeedBeforePause_);
}

void BaseComponent::Shutdown(ShutdownType type) {
    shutdown_ = type;
    Engine::Log::Info("Shutdown framework ({0}).", type == ShutdownType::Quit      ? "quit"
                                                  : type == ShutdownType::Restart ? "restart"
                                                                                  : "none");
    if (type != ShutdownType::None) Owner().GetWorld().RequestStop();
}

}  // namespace Framework
