/*
 * Moves one clip at a time along its time line and hands the events it passes to the receivers on
 * the same object. Update feeds the frame's delta to Advance, which splits the step into time
 * ranges, and Fire delivers the events of each range. A receiver may start another clip during
 * delivery, so Advance compares current_ with its own copy after a Fire and leaves the new clip's
 * state alone.
 */
#include "platform/engine/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace Engine {

// A negative, NaN or infinite length becomes 0, which keeps the clamp range in AddEvent valid.
AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::isfinite(length) && length > 0.0f ? length : 0.0f), loop_(loop) {}

void AnimationClip::AddEvent(AnimationEvent event) {
    event.time = std::clamp(std::isfinite(event.time) ? event.time : 0.0f, 0.0f, length_);
    // upper_bound finds the place after equal times, so an event added at 0.5 lands behind those
    // already at 0.5.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

AnimationClip* AnimatorController::FindClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c && c->Name() == name) return c.get();
    return nullptr;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    Rebind();
}

void Animator::Rebind() {
    std::shared_ptr<AnimationClip> first;
    if (controller_ && !controller_->AnimationClips().empty()) first = controller_->AnimationClips().front();
    StartClip(std::move(first));
}

void Animator::StartClip(std::shared_ptr<AnimationClip> clip) {
    current_ = std::move(clip);
    time_ = 0.0f;
    // The next Advance sees this and fires the events at 0, even if its step is zero.
    begun_ = false;
    finished_ = false;
}

bool Animator::Play(std::string_view clipName) {
    if (controller_)
        for (const auto& c : controller_->AnimationClips())
            if (c && c->Name() == clipName) {
                StartClip(c);
                return true;
            }
    Log::Warning("Animator on '{0}' has no clip '{1}'.", Owner().Name(), clipName);
    return false;
}

void Animator::Fire(float from, float to, bool includeFrom) {
    if (!current_) return;
    // A copy: a receiver may add events to the clip or play another one.
    std::shared_ptr<AnimationClip> clip = current_;
    // Events are copied out before delivery, because an AddEvent from a receiver could reallocate
    // the vector being read.
    std::vector<AnimationEvent> due;
    for (const AnimationEvent& e : clip->Events())
        if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to) due.push_back(e);
    if (due.empty()) return;
    std::vector<AnimationEventReceiver*> receivers;
    Owner().GetComponents<AnimationEventReceiver>(receivers);
    for (const AnimationEvent& e : due)
        for (AnimationEventReceiver* r : receivers) r->ReceiveAnimationEvent(e);
}

void Animator::Advance(float deltaTime) {
    if (!current_ || finished_) return;
    std::shared_ptr<AnimationClip> clip = current_;
    if (!begun_) {
        begun_ = true;
        Fire(0.0f, 0.0f, true);
        if (current_ != clip) return;  // a receiver played another clip
    }
    float step = std::isfinite(deltaTime) ? std::max(deltaTime, 0.0f) * speed_ : 0.0f;
    float length = clip->Length();
    // A zero step ends here, but a clip of length 0 goes on so that it can finish.
    if (step <= 0.0f && length > 0.0f) return;
    // Events in (from, to]; one loop end per step at most.
    float to = time_ + step;
    // Landing exactly on the length counts as the end, not as one more step inside the clip.
    if (to < length) {
        Fire(time_, to, false);
        if (current_ == clip) time_ = to;
        return;
    }
    Fire(time_, length, false);
    if (current_ != clip) return;
    if (!clip->Loop() || length <= 0.0f) {
        time_ = length;
        finished_ = true;
        return;
    }
    // With length 1, time 0.9 and step 0.3, the range (0.9, 1] has fired; time becomes 0.2 and [0,
    // 0.2] fires next. fmod keeps the time below the length when a step spans several loops.
    time_ = std::fmod(to - length, length);
    Fire(0.0f, time_, true);
}

void Animator::Update() { Advance(Time::DeltaTime()); }

void Animator::SetBool(std::string_view name, bool value) {
    for (auto& [n, v] : bools_)
        if (n == name) {
            v = value;
            return;
        }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (const auto& [n, v] : bools_)
        if (n == name) return v;
    return false;
}

}  // namespace Engine
