// Tweens: values driven from a start to an end over time by an ease, with
// loops, completion callbacks and kills. A TweenEngine is a frame module;
// register it with the world (or call Update by hand) to run its tweens.
//
//   Engine::TweenEngine tweens;
//   world.AddModule(tweens, 0);
//   Engine::Tween t = tweens.Move(transform, {0, 5, 0}, 0.5f)  // seconds
//                         .SetEase(Engine::Ease::OutQuad)
//                         .SetLoops(2, Engine::LoopType::Yoyo)
//                         .OnComplete([] { ... });
//
// A tween starts in the first update after it was made (the start value is
// read then), counts down its delay, then plays each loop over its duration.
// When the last loop ends it is set to its end value, its completion callback
// runs, and it dies. Tween is a handle: once the tween is dead (completed or
// killed) every call on it does nothing and IsActive() answers false.
// Tweens run on scaled time unless SetUpdate(true) is asked for; a tween
// whose target object is destroyed dies without its completion callback.
// Main thread only. Callbacks may make and kill tweens: a tween made during
// an update first moves in the next one. Dead tweens' states are kept and
// reused once no handle holds them, so a steady flow of tweens allocates
// nothing beyond the callbacks it is given.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace Engine {

class Transform;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
};

// Eased fraction of t in [0, 1] (t is clamped); the Back eases overshoot.
float Evaluate(Ease ease, float t);

enum class LoopType {
    Restart,      // every loop runs start to end again
    Yoyo,         // every second loop runs back from end to start
    Incremental,  // every loop continues from where the last ended, by the same change
};

namespace Detail {
struct TweenState;
}

class Tween {
public:
    Tween() = default;

    // Alive: neither completed nor killed.
    bool IsActive() const;
    bool IsPlaying() const;  // active, not paused, past its delay
    int CompletedLoops() const;
    float Duration() const;  // seconds, one loop

    // Loops: the number of times the tween plays; -1 plays for ever; 0 is taken as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);  // seconds, on the tween's clock
    // true: unscaled time, unaffected by the world's time scale.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Multiplies the time the tween sees.
    Tween& SetTimeScale(float scale);
    // Runs once, when the tween completes (the last loop ends or Kill(true)).
    // A second call replaces the first.
    Tween& OnComplete(std::function<void()> callback);
    // Runs once, when the tween dies by any means (after the completion callback).
    Tween& OnKill(std::function<void()> callback);

    void Pause();
    void Play();
    // Ends the tween. complete: first jump to the end value and run the
    // completion callback. An infinite tween jumps to the end of its current loop.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    friend bool operator==(const Tween& a, const Tween& b) { return a.state_ == b.state_; }

private:
    friend class TweenEngine;
    // A handle shares its state: the engine reuses a dead state only once no
    // handle holds it, so a handle never sees a later tween.
    explicit Tween(std::shared_ptr<Detail::TweenState> s) : state_(std::move(s)) {}
    Detail::TweenState* Live() const;
    std::shared_ptr<Detail::TweenState> state_;
};

namespace Detail {
struct TweenState {
    float duration = 0.0f;  // seconds
    float delay = 0.0f;     // seconds
    float elapsed = 0.0f;   // seconds into the current loop (after the delay)
    float delayElapsed = 0.0f;
    float timeScale = 1.0f;
    int loops = 1;
    int completedLoops = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool ignoreTimeScale = false;
    bool started = false;
    bool paused = false;
    bool dead = false;
    bool hasTarget = false;
    Ref<Object> target;
    // What the tween drives: nothing (an interval), a value through a getter
    // and a setter, or a transform's position, local position or local scale.
    enum class Channel : std::uint8_t { None, Float, Vector, Position, LocalPosition, LocalScale };
    Channel channel = Channel::None;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vector3()> getVector;
    std::function<void(Vector3)> setVector;
    Ref<Transform> transform;
    Vector3 start{0.0f};  // read when the tween starts (a float value in x)
    Vector3 end{0.0f};
    std::function<void()> onComplete;
    std::function<void()> onKill;
};
}  // namespace Detail

class TweenEngine final : public FrameModule {
public:
    TweenEngine() = default;
    ~TweenEngine() override;  // kills every tween without completion
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Drives a value through getter and setter to end over duration (seconds).
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
    Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
    // The transform's world position or local scale; dies with the transform.
    Tween Move(Transform& transform, Vector3 end, float duration);
    Tween LocalMove(Transform& transform, Vector3 end, float duration);
    Tween Scale(Transform& transform, Vector3 end, float duration);
    // Does nothing but wait; completes after duration (seconds).
    Tween Interval(float duration);

    // Ties a tween to an object: when it is destroyed the tween dies silently.
    void SetTarget(Tween& tween, Object& target);

    // Kills every tween (completing them first when complete is set).
    void KillAll(bool complete = false);
    std::size_t ActiveCount() const;

    // Advances every tween (seconds, scaled / unscaled).
    void Update(float deltaTime, float unscaledDeltaTime) override;

    // States kept for reuse (free, or dead and still held by a handle).
    std::size_t SpareCount() const { return free_.size() + retired_.size(); }

private:
    friend class Tween;
    // A fresh state: a free one, one whose last handle has gone, or a new one.
    std::shared_ptr<Detail::TweenState> Acquire(Detail::TweenState::Channel channel, Vector3 end, float duration);
    Tween Add(std::shared_ptr<Detail::TweenState> state);
    Tween TransformTween(Detail::TweenState::Channel channel, Transform& transform, Vector3 end, float duration);
    void Retire(std::shared_ptr<Detail::TweenState>& state);
    static void Finish(Detail::TweenState& s, bool complete);
    static void Advance(Detail::TweenState& s, float dt);

    std::vector<std::shared_ptr<Detail::TweenState>> tweens_;
    std::vector<std::shared_ptr<Detail::TweenState>> added_;
    std::vector<std::shared_ptr<Detail::TweenState>> free_;     // reset, held by nobody else
    std::vector<std::shared_ptr<Detail::TweenState>> retired_;  // dead, still held by a handle
    bool updating_ = false;
    bool swept_ = false;  // retired_ was looked through since the last update
};

}  // namespace Engine
