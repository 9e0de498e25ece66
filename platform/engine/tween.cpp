/*
 * Moves values from a start to an end over time, with easing, loops, delays and callbacks. A
 * tween's state is shared between the engine's lists and the handles given to callers; a handle
 * changes it only while it is live. Each Update advances the running states, and Finish marks a
 * state dead and runs its callbacks. Dead states leave the list at the end of an Update and are
 * reused for new tweens once no handle refers to them. Tweens created during an Update wait in a
 * second list and join when it ends.
 */
#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/transform.h"

namespace Engine {

// Progress is held to 0..1 and each curve runs from 0 to 1, but the Back curves leave that range
// on the way: at t = 0.5 InBack gives about -0.088 and OutBack about 1.088.
float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float back = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            float u = 1.0f - t;
            return 1.0f - 4.0f * u * u * u;
        }
        case Ease::InSine: return 1.0f - std::cos(t * pi * 0.5f);
        case Ease::OutSine: return std::sin(t * pi * 0.5f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * pi));
        case Ease::InBack: return t * t * ((back + 1.0f) * t - back);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((back + 1.0f) * u + back);
        }
    }
    return t;
}

// --- handle ---

Detail::TweenState* Tween::Live() const { return state_ && !state_->dead ? state_.get() : nullptr; }

bool Tween::IsActive() const { return Live() != nullptr; }

// False during the delay too, since a tween counts as started only once its delay has run out.
bool Tween::IsPlaying() const {
    auto* s = Live();
    return s && !s->paused && s->started;
}

// Reads the state even when it is dead, so a handle can still ask after the tween has ended.
int Tween::CompletedLoops() const { return state_ ? state_->completedLoops : 0; }

float Tween::Duration() const { return state_ ? state_->duration : 0.0f; }

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* s = Live()) {
        // A negative count means endless and is stored as -1; 0 becomes a single loop.
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* s = Live()) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* s = Live()) s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto* s = Live()) s->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    // Infinity and NaN become 0, which stops the tween's time, its delay included.
    if (auto* s = Live()) s->timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* s = Live()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto* s = Live()) s->onKill = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (auto* s = Live()) s->paused = true;
}

void Tween::Play() {
    if (auto* s = Live()) s->paused = false;
}

void Tween::Kill(bool complete) {
    if (auto* s = Live()) TweenEngine::Finish(*s, complete);
}

// --- engine ---

namespace {

using Channel = Detail::TweenState::Channel;

// The start value is read when the delay is over, not when the tween is created, so the motion
// begins from wherever the object is by then. Runs once per tween.
void Begin(Detail::TweenState& s) {
    if (s.started) return;
    s.started = true;
    switch (s.channel) {
        case Channel::None: break;
        case Channel::Float:
            if (s.getFloat) s.start.x = s.getFloat();
            break;
        case Channel::Vector:
            if (s.getVector) s.start = s.getVector();
            break;
        case Channel::Position: s.start = s.transform ? s.transform->Position() : Vector3{0.0f}; break;
        case Channel::LocalPosition: s.start = s.transform ? s.transform->LocalPosition() : Vector3{0.0f}; break;
        case Channel::LocalScale: s.start = s.transform ? s.transform->LocalScale() : Vector3{1.0f}; break;
    }
}

void ApplyAt(Detail::TweenState& s, float t, int loop) {
    if (s.channel == Channel::None) return;
    // Odd Yoyo loops run backwards. Time is flipped before easing, so the way back retraces the
    // same curve, and an even number of loops ends at the start value.
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    const float eased = Evaluate(s.ease, t);
    // Incremental loops begin where the last one ended: from 0 to 10, linear, loop 2 at t = 0.5
    // gives 0 + 20 + 5 = 25.
    const float offset = static_cast<float>(s.loopType == LoopType::Incremental ? loop : 0);
    const Vector3 change = s.end - s.start;
    const Vector3 value = s.start + change * offset + change * eased;
    switch (s.channel) {
        case Channel::None: break;
        case Channel::Float:
            if (s.setFloat) s.setFloat(value.x);
            break;
        case Channel::Vector:
            if (s.setVector) s.setVector(value);
            break;
        case Channel::Position:
            if (s.transform) s.transform->SetPosition(value);
            break;
        case Channel::LocalPosition:
            if (s.transform) s.transform->SetLocalPosition(value);
            break;
        case Channel::LocalScale:
            if (s.transform) s.transform->SetLocalScale(value);
            break;
    }
}

// Negative, infinite and NaN durations become 0, so such a tween reaches its end on its first
// advance after the delay.
float ClampedDuration(float duration) { return std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f; }

}  // namespace

// Kill callbacks still run here, completion callbacks do not. Handles may outlive the engine and
// then find a dead state.
TweenEngine::~TweenEngine() {
    for (auto& s : tweens_) Finish(*s, false);
    for (auto& s : added_) Finish(*s, false);
}

// Hands out a reset state, reused where possible. Retired states are searched only when the free
// list is empty, and not again until an Update has cleared swept_.
std::shared_ptr<Detail::TweenState> TweenEngine::Acquire(Channel channel, Vector3 end, float duration) {
    if (free_.empty() && !swept_) {
        // Once per update at most: the dead states whose handles have all gone.
        swept_ = true;
        std::size_t kept = 0;
        for (auto& s : retired_) {
            // A count of 1 means that only this list still holds the state, so no handle can see
            // it being reused.
            if (s.use_count() == 1) free_.push_back(std::move(s));
            else retired_[kept++] = std::move(s);
        }
        retired_.resize(kept);
    }
    std::shared_ptr<Detail::TweenState> s;
    if (free_.empty()) {
        s = std::make_shared<Detail::TweenState>();
    } else {
        s = std::move(free_.back());
        free_.pop_back();
        *s = Detail::TweenState{};
    }
    s->channel = channel;
    s->end = end;
    s->duration = ClampedDuration(duration);
    return s;
}

// During an Update the new tween goes to the waiting list; in the main list the running loop would
// reach it and advance it in the same frame.
Tween TweenEngine::Add(std::shared_ptr<Detail::TweenState> state) {
    Tween handle{state};
    if (updating_)
        added_.push_back(std::move(state));
    else
        tweens_.push_back(std::move(state));
    return handle;
}

// Takes the state out of the caller's list entry, leaving that entry empty. Finish has already
// cleared the completion and kill callbacks.
void TweenEngine::Retire(std::shared_ptr<Detail::TweenState>& state) {
    // Its callbacks and target go now; the numbers stay for the handles.
    state->getFloat = nullptr;
    state->setFloat = nullptr;
    state->getVector = nullptr;
    state->setVector = nullptr;
    state->transform.Reset();
    state->target.Reset();
    if (state.use_count() == 1)
        free_.push_back(std::move(state));
    else
        retired_.push_back(std::move(state));
}

Tween TweenEngine::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // A float tween uses only the x component of the vectors.
    auto s = Acquire(Channel::Float, Vector3{end, 0.0f, 0.0f}, duration);
    s->getFloat = std::move(getter);
    s->setFloat = std::move(setter);
    return Add(std::move(s));
}

Tween TweenEngine::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration) {
    auto s = Acquire(Channel::Vector, end, duration);
    s->getVector = std::move(getter);
    s->setVector = std::move(setter);
    return Add(std::move(s));
}

Tween TweenEngine::TransformTween(Channel channel, Transform& transform, Vector3 end, float duration) {
    auto s = Acquire(channel, end, duration);
    s->transform = Ref<Transform>(transform);
    s->target = Ref<Object>(transform);
    // Tells a tween whose target is gone from one that never had a target; Update ends only the
    // former.
    s->hasTarget = true;
    return Add(std::move(s));
}

Tween TweenEngine::Move(Transform& transform, Vector3 end, float duration) {
    return TransformTween(Channel::Position, transform, end, duration);
}

Tween TweenEngine::LocalMove(Transform& transform, Vector3 end, float duration) {
    return TransformTween(Channel::LocalPosition, transform, end, duration);
}

Tween TweenEngine::Scale(Transform& transform, Vector3 end, float duration) {
    return TransformTween(Channel::LocalScale, transform, end, duration);
}

// Changes no value; it only takes time, which makes it useful for its callbacks.
Tween TweenEngine::Interval(float duration) { return Add(Acquire(Channel::None, Vector3{0.0f}, duration)); }

// Ties a getter and setter tween to an object's life, so that it stops being advanced once the
// object is gone.
void TweenEngine::SetTarget(Tween& tween, Object& target) {
    if (auto* s = tween.Live()) {
        s->target = Ref<Object>(target);
        s->hasTarget = true;
    }
}

void TweenEngine::KillAll(bool complete) {
    // Copies: a callback may add tweens while we go.
    auto all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    // Marks the states dead but leaves them in the lists for later updates to remove. Tweens that
    // a callback adds meanwhile are not in the copy and live on.
    for (auto& s : all) Finish(*s, complete);
}

// Dead states may stay listed until an Update clears them out, so the flag is checked instead of
// taking the list sizes.
std::size_t TweenEngine::ActiveCount() const {
    auto alive = [](const auto& s) { return !s->dead; };
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), alive) +
                                    std::count_if(added_.begin(), added_.end(), alive));
}

void TweenEngine::Finish(Detail::TweenState& s, bool complete) {
    if (s.dead) return;
    if (complete) {
        // A tween completed before it ever ran has no start value yet, and the end of a Yoyo or
        // Incremental loop depends on it.
        Begin(s);
        // Index of the loop to end on: 2 for a tween of 3 loops, the current one for an endless
        // tween.
        int last = s.loops < 0 ? s.completedLoops : s.loops - 1;
        ApplyAt(s, 1.0f, last);
        s.completedLoops = last + 1;
    }
    // Set before the callbacks run, so a Kill from inside one returns at once and neither callback
    // runs twice.
    s.dead = true;
    // Moved out first: a callback that holds the last reference to its own
    // captures must not be destroyed while it runs.
    auto onComplete = std::move(s.onComplete);
    auto onKill = std::move(s.onKill);
    s.onComplete = nullptr;
    s.onKill = nullptr;
    // A tween whose target is gone completes silently: its callback may point at it.
    if (complete && onComplete && !(s.hasTarget && !s.target)) onComplete();
    if (onKill) onKill();
}

void TweenEngine::Advance(Detail::TweenState& s, float dt) {
    // The tween's own scale stretches its delay as well as its motion.
    dt *= s.timeScale;
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay) return;
        // The part of the frame beyond the delay goes to the motion: with a delay of 1, 0.9
        // elapsed and a step of 0.25, 0.15 is left.
        dt = s.delayElapsed - s.delay;
        s.delayElapsed = s.delay;
    }
    Begin(s);
    s.elapsed += dt;
    // A long frame may finish several loops. With a duration of 0.5 and 1.2 elapsed, loops 0 and 1
    // each reach their end, then loop 2 is applied at 0.2 / 0.5 = 0.4. A setter may kill the tween
    // in between, hence the test.
    while (!s.dead) {
        if (s.duration > 0.0f && s.elapsed < s.duration) {
            ApplyAt(s, s.elapsed / s.duration, s.completedLoops);
            return;
        }
        ApplyAt(s, 1.0f, s.completedLoops);
        s.elapsed = s.duration > 0.0f ? s.elapsed - s.duration : 0.0f;
        s.completedLoops += 1;
        if (s.loops >= 0 && s.completedLoops >= s.loops) {
            // Finish would apply the end again; the value is already there.
            s.completedLoops -= 1;
            Finish(s, true);
            return;
        }
        // Without this an endless tween of zero duration would never leave the loop.
        if (s.duration <= 0.0f) return;  // one loop per update at most
    }
}

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        auto s = tweens_[i];  // kept alive while its callbacks run
        if (s->dead) continue;
        // Comes before the pause test, so a paused tween also ends when its target is gone.
        if (s->hasTarget && !s->target) {
            Finish(*s, false);
            continue;
        }
        if (s->paused) continue;
        Advance(*s, s->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    swept_ = false;
    // Closes the gaps in place and keeps the order of the live tweens. It waits until the loop is
    // over, when the loop's own reference no longer raises the use count that Retire checks.
    std::size_t kept = 0;
    for (auto& s : tweens_) {
        if (s->dead) Retire(s);
        else tweens_[kept++] = std::move(s);
    }
    tweens_.resize(kept);
    // These get their first advance in the next Update.
    for (auto& s : added_) tweens_.push_back(std::move(s));
    added_.clear();
}

}  // namespace Engine
