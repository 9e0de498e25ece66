// The base component: frame rate, game speed (the time scale), pause and
// shutdown. The game speed is the engine's time scale, so every scaled clock
// follows it while unscaled clocks do not.
#pragma once
#include "platform/framework/component.h"

namespace Framework {

enum class ShutdownType {
    None,     // recorded only; the loop goes on
    Restart,  // stop the loop; the app builds the start-up scene again
    Quit,     // stop the loop and leave the app
};

class BaseComponent final : public FrameworkComponent {
public:
    BaseComponent() = default;

    int FrameRate() const;            // frames per second
    void SetFrameRate(int framesPerSecond);

    float GameSpeed() const;          // 1 is normal, 0 is paused
    void SetGameSpeed(float speed);   // negative becomes 0
    bool IsGamePaused() const { return GameSpeed() <= 0.0f; }
    bool IsNormalGameSpeed() const { return GameSpeed() == 1.0f; }
    void ResetNormalGameSpeed() { SetGameSpeed(1.0f); }
    // Pausing keeps the speed for ResumeGame; pausing twice keeps the first one.
    void PauseGame();
    void ResumeGame();

    // Asks the world's loop to stop after this frame (Restart and Quit) and
    // records why; the app reads RequestedShutdown() when the loop ends.
    void Shutdown(ShutdownType type);
    ShutdownType RequestedShutdown() const { return shutdown_; }

protected:
    void OnComponentCreate() override;

private:
    int frameRate_ = 30;                // frames per second, applied when created
    float gameSpeedBeforePause_ = 1.0f;
    ShutdownType shutdown_ = ShutdownType::None;
};

}  // namespace Framework
