// The animator: plays clips of a shared controller on its object, one at a
// time, on scaled time, and fires the clips' animation events at their times
// into every AnimationEventReceiver on the same object.
//
// Clips hold their events; events added to a clip at run time reach every
// animator that plays it (the controller and its clips are shared assets).
// An event at time t fires in the step in which playback reaches t: an event
// at 0 when the clip starts, one at the clip's length when it ends (for a looping clip at the end
// of every loop, before the events at 0 of the next one). Events fire in time
// order, in the order they were added among equal times.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include "platform/engine/behaviour.h"

namespace Engine {

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& Name() const { return name_; }
    float Length() const { return length_; }  // seconds
    bool Loop() const { return loop_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }
    // Kept in time order; the time is clamped to [0, length].
    void AddEvent(AnimationEvent event);

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<AnimationEvent> events_;
};

class AnimatorController {
public:
    explicit AnimatorController(std::vector<std::shared_ptr<AnimationClip>> clips) : clips_(std::move(clips)) {}
    // In the controller's order; the first is the default state.
    const std::vector<std::shared_ptr<AnimationClip>>& AnimationClips() const { return clips_; }
    AnimationClip* FindClip(std::string_view name) const;

private:
    std::vector<std::shared_ptr<AnimationClip>> clips_;
};

// A component on an animated object that takes its animation events.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void ReceiveAnimationEvent(const AnimationEvent& event) = 0;
};

class Animator final : public Behaviour {
public:
    Animator() = default;
    Animator(const Animator&) = default;

    const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }
    // Rebinds: the default clip starts from its beginning.
    void SetController(std::shared_ptr<AnimatorController> controller);
    // Back to the default clip at time 0 (events at 0 fire in the next step).
    void Rebind();

    // Starts the named clip from its beginning; false (logged) when the
    // controller has no such clip.
    bool Play(std::string_view clipName);
    const AnimationClip* CurrentClip() const { return current_.get(); }
    float CurrentTime() const { return time_; }  // seconds into the current loop
    bool IsFinished() const { return finished_; }  // a non-looping clip reached its end
    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed >= 0.0f ? speed : 0.0f; }

    // One step (seconds, scaled); Update calls it with the frame's delta.
    void Advance(float deltaTime);

    // Named bool parameters (false until set); the clips do not read them
    // headless, the owner's code and tests do.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

protected:
    void Update() override;

private:
    void Fire(float from, float to, bool includeFrom);  // events in (from, to], or [from, to]
    void StartClip(std::shared_ptr<AnimationClip> clip);

    std::shared_ptr<AnimatorController> controller_;
    std::shared_ptr<AnimationClip> current_;
    float time_ = 0.0f;  // seconds
    float speed_ = 1.0f;
    bool begun_ = false;  // the events at 0 of the current loop have fired
    bool finished_ = false;
    std::vector<std::pair<std::string, bool>> bools_;
};

}  // namespace Engine
