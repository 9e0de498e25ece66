// A bot that plays the tutorial's opening as a player would, through the hit
// test: each few frames it taps a waiting dialogue line, clicks the pointed
// button or taps the pointed spot of the venue, and otherwise lets the venue
// run. It notes the steps it saw, the camera at each step's start and the
// lines it tapped. Used by the guide's walk-through and the new player's
// scripted session.
#pragma once
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/transform.h"

namespace VenueRig {
class GameRig;
}
namespace TestSupport {
class UiProbe;
}

namespace GuideTest {

class OpeningBot {
public:
    OpeningBot(VenueRig::GameRig& rig, TestSupport::UiProbe& probe) : rig_(rig), probe_(probe) {}

    // Called with the step left and the step entered, after the frame that changed it.
    using StepChanged = std::function<void(int from, int to)>;
    void OnStepChanged(StepChanged hook) { stepChanged_ = std::move(hook); }
    // Called with the step just before each act (a tap), the frame as the player sees it.
    using Acting = std::function<void(int step)>;
    void OnAct(Acting hook) { acting_ = std::move(hook); }

    // One frame: at most one act, then the frame runs.
    void Frame();
    // Frames until holds(), within a wall-clock deadline.
    bool PlayUntil(const std::function<bool()>& holds, std::chrono::seconds deadline = std::chrono::seconds(60));
    // Stops acting (a player who looks away); the frames still run.
    void SetIdle(bool idle) { idle_ = idle; }

    struct Camera {
        bool locked = false;
        bool following = false;
    };
    // The camera rig as it stood on the frame each step began.
    const std::map<int, Camera>& CameraAtStep() const { return cameraAtStep_; }
    const std::vector<int>& StepsSeen() const { return stepsSeen_; }
    // The dialogue lines tapped, as shown.
    const std::vector<std::string>& Lines() const { return lines_; }
    void ClearLines() { lines_.clear(); }
    int LineTaps() const { return lineTaps_; }
    // What the bot tapped through holes, in order, a run of taps on one thing once: the
    // pointed button's name, or kVenueSpot for a spot of the venue.
    static constexpr const char* kVenueSpot = "(venue)";
    const std::vector<std::string>& Pointed() const { return pointed_; }
    // What the bot waits on (said when a play runs out of time).
    std::string Waiting() const;

private:
    void Point(const std::string& what);

    VenueRig::GameRig& rig_;
    TestSupport::UiProbe& probe_;
    StepChanged stepChanged_;
    Acting acting_;
    bool idle_ = false;
    std::map<int, Camera> cameraAtStep_;
    std::vector<int> stepsSeen_;
    int lastStep_ = -1;
    int frame_ = 0;
    int lineTaps_ = 0;
    Engine::Ref<Engine::RectTransform> pressed_;
    std::array<int, 3> pressedState_{};
    std::vector<std::string> lines_;
    std::vector<std::string> pointed_;
    static constexpr std::chrono::seconds kRetapAfter{3};
    std::array<float, 4> tappedSpot_{};
    int tappedRooms_ = 0;
    std::chrono::steady_clock::time_point tappedAt_{};
    std::string spotTaker_;
};

}  // namespace GuideTest
