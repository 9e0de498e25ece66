#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/engine/transform.h"

namespace Engine {

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    constexpr float pi = std::numbers::pi_v<float>;
    constexpr float back = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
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

std::shared_ptr<Detail::TweenState> Tween::Live() const {
    auto s = state_.lock();
    return s && !s->dead ? s : nullptr;
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const {
    auto s = Live();
    return s && !s->paused && s->started;
}

int Tween::CompletedLoops() const {
    auto s = state_.lock();
    return s ? s->completedLoops : 0;
}

float Tween::Duration() const {
    auto s = state_.lock();
    return s ? s->duration : 0.0f;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto s = Live()) {
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto s = Live()) s->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto s = Live()) s->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto s = Live()) s->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTimeScale(float scale) {
    if (auto s = Live()) s->timeScale = std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto s = Live()) s->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto s = Live()) s->onKill = std::move(callback);
    return *this;
}

void Tween::Pause() {
    if (auto s = Live()) s->paused = true;
}

void Tween::Play() {
    if (auto s = Live()) s->paused = false;
}

void Tween::Kill(bool complete) {
    if (auto s = Live()) TweenEngine::Finish(*s, complete);
}

// --- engine ---

namespace {

void ApplyAt(Detail::TweenState& s, float t, int loop) {
    if (!s.apply) return;
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
    s.apply(Evaluate(s.ease, t), s.loopType == LoopType::Incremental ? loop : 0);
}

void Begin(Detail::TweenState& s) {
    if (s.started) return;
    s.started = true;
    if (s.begin) s.begin();
}

}  // namespace

TweenEngine::~TweenEngine() {
    for (auto& s : tweens_) Finish(*s, false);
    for (auto& s : added_) Finish(*s, false);
}

Tween TweenEngine::Add(std::shared_ptr<Detail::TweenState> state) {
    Tween handle{state};
    if (updating_)
        added_.push_back(std::move(state));
    else
        tweens_.push_back(std::move(state));
    return handle;
}

namespace {
template <typename T>
struct ValueTween {
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end{};
};

template <typename T>
void Fill(Detail::TweenState& s, std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    auto v = std::make_shared<ValueTween<T>>();
    v->getter = std::move(getter);
    v->setter = std::move(setter);
    v->end = end;
    s.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    s.begin = [v] {
        if (v->getter) v->start = v->getter();
    };
    s.apply = [v](float eased, int loopOffset) {
        if (!v->setter) return;
        T change = v->end - v->start;
        v->setter(v->start + change * static_cast<float>(loopOffset) + change * eased);
    };
}
}  // namespace

Tween TweenEngine::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    auto s = std::make_shared<Detail::TweenState>();
    Fill<float>(*s, std::move(getter), std::move(setter), end, duration);
    return Add(std::move(s));
}

Tween TweenEngine::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                      float duration) {
    auto s = std::make_shared<Detail::TweenState>();
    Fill<Vector3>(*s, std::move(getter), std::move(setter), end, duration);
    return Add(std::move(s));
}

Tween TweenEngine::Move(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t{transform};
    Tween tween = To([t] { return t ? t->Position() : Vector3{0.0f}; },
                     [t](Vector3 p) {
                         if (t) t->SetPosition(p);
                     },
                     end, duration);
    SetTarget(tween, transform);
    return tween;
}

Tween TweenEngine::LocalMove(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t{transform};
    Tween tween = To([t] { return t ? t->LocalPosition() : Vector3{0.0f}; },
                     [t](Vector3 p) {
                         if (t) t->SetLocalPosition(p);
                     },
                     end, duration);
    SetTarget(tween, transform);
    return tween;
}

Tween TweenEngine::Scale(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t{transform};
    Tween tween = To([t] { return t ? t->LocalScale() : Vector3{1.0f}; },
                     [t](Vector3 s) {
                         if (t) t->SetLocalScale(s);
                     },
                     end, duration);
    SetTarget(tween, transform);
    return tween;
}

Tween TweenEngine::Interval(float duration) {
    auto s = std::make_shared<Detail::TweenState>();
    s->duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
    return Add(std::move(s));
}

void TweenEngine::SetTarget(Tween& tween, Object& target) {
    if (auto s = tween.Live()) {
        s->target = Ref<Object>(target);
        s->hasTarget = true;
    }
}

void TweenEngine::KillAll(bool complete) {
    // Copies: a callback may add tweens while we go.
    auto all = tweens_;
    all.insert(all.end(), added_.begin(), added_.end());
    for (auto& s : all) Finish(*s, complete);
}

std::size_t TweenEngine::ActiveCount() const {
    auto alive = [](const auto& s) { return !s->dead; };
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), alive) +
                                    std::count_if(added_.begin(), added_.end(), alive));
}

void TweenEngine::Finish(Detail::TweenState& s, bool complete) {
    if (s.dead) return;
    if (complete) {
        Begin(s);
        int last = s.loops < 0 ? s.completedLoops : s.loops - 1;
        ApplyAt(s, 1.0f, last);
        s.completedLoops = last + 1;
    }
    s.dead = true;
    // Moved out first: a callback that holds the last reference to its own
    // captures must not be destroyed while it runs.
    auto onComplete = std::move(s.onComplete);
    auto onKill = std::move(s.onKill);
    s.onComplete = nullptr;
    s.onKill = nullptr;
    if (complete && onComplete) onComplete();
    if (onKill) onKill();
    s.begin = nullptr;
    s.apply = nullptr;
}

void TweenEngine::Advance(Detail::TweenState& s, float dt) {
    dt *= s.timeScale;
    if (s.delayElapsed < s.delay) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay) return;
        dt = s.delayElapsed - s.delay;
        s.delayElapsed = s.delay;
    }
    Begin(s);
    s.elapsed += dt;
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
        if (s.duration <= 0.0f) return;  // one loop per update at most
    }
}

void TweenEngine::Update(float deltaTime, float unscaledDeltaTime) {
    updating_ = true;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        auto s = tweens_[i];  // kept alive while its callbacks run
        if (s->dead) continue;
        if (s->hasTarget && !s->target) {
            Finish(*s, false);
            continue;
        }
        if (s->paused) continue;
        Advance(*s, s->ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const auto& s) { return s->dead; });
    for (auto& s : added_) tweens_.push_back(std::move(s));
    added_.clear();
}

}  // namespace Engine
