/*
 * Scrolls a content rect inside a viewport by drag, wheel, glide and spring. Everything is
 * measured in the viewport's local space, and the signed overshoot found there drives clamping,
 * the rubber pull and the spring alike; subtracting it from the anchored position brings the
 * content back. A drag places the content from its starting point and records timed samples, its
 * end turns them into a velocity, and later late updates use that velocity up. Listeners are told
 * through one comparison with the last reported position, so an unchanged position raises nothing.
 */
#include "platform/framework/widget_scroll_view.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/time.h"

namespace Framework {

Engine::RectTransform* ScrollView::Content() const {
    Engine::SceneObject* o = IsAttached() ? content_.Resolve(Owner()) : nullptr;
    return o ? o->GetRectTransform() : nullptr;
}

void ScrollView::SetContent(Engine::SceneObject* content) {
    content_.Set(Owner(), content);
    lastNotified_ = NormalizedPosition();  // listeners hear changes from here on
    hasLast_ = true;
}

Engine::RectTransform* ScrollView::Viewport() const {
    if (!IsAttached()) return nullptr;
    if (Engine::SceneObject* o = viewport_.Resolve(Owner()))
        if (auto* r = o->GetRectTransform()) return r;
    return Owner().GetRectTransform();
}

void ScrollView::SetViewport(Engine::SceneObject* viewport) {
    viewport_.Set(Owner(), viewport);
    lastNotified_ = NormalizedPosition();
    hasLast_ = true;
}

bool ScrollView::Measure(Bounds& view, Bounds& content) const {
    Engine::RectTransform* c = Content();
    Engine::RectTransform* v = Viewport();
    if (!c || !v) return false;
    auto vr = v->GetRect();
    view = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    auto cr = c->GetRect();
    Engine::Vector3 a = v->InverseTransformPoint(c->TransformPoint({cr.x, cr.y, 0.0f}));
    Engine::Vector3 b = v->InverseTransformPoint(c->TransformPoint({cr.x + cr.width, cr.y + cr.height, 0.0f}));
    content = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    return true;
}

Engine::Vector2 ScrollView::NormalizedPosition() const {
    Bounds view, content;
    if (!Measure(view, content)) return {0.0f, 0.0f};
    Engine::Vector2 result{0.0f, 0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = content.max[axis] - content.min[axis];
        const float viewSize = view.max[axis] - view.min[axis];
        if (contentSize <= viewSize) {
            result[axis] = view.min[axis] > content.min[axis] + 0.001f ? 1.0f : 0.0f;
            continue;
        }
        // 0 puts the content's left or bottom edge on the viewport's, 1 the opposite edges. A view
        // of 0..100 over content at -150..150 gives 150 / 200 = 0.75; pulled past an edge, the
        // result leaves 0..1.
        result[axis] = (view.min[axis] - content.min[axis]) / (contentSize - viewSize);
    }
    return result;
}

void ScrollView::SetNormalizedPosition(Engine::Vector2 position) {
    velocity_ = {0.0f, 0.0f};
    Engine::RectTransform* c = Content();
    Bounds view, content;
    if (!c || !Measure(view, content)) return;
    if (movement_ != MovementType::Unrestricted) position = {Engine::Clamp01(position.x), Engine::Clamp01(position.y)};
    Engine::Vector2 anchored = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = content.max[axis] - content.min[axis];
        const float viewSize = view.max[axis] - view.min[axis];
        if (contentSize <= viewSize) continue;  // nothing to scroll on this axis
        // The formula of NormalizedPosition solved for the content's lower edge: position 1 with
        // content 300 long in a view 0..100 wants it at -200, and the difference from the present
        // edge is the shift.
        const float wantedMin = view.min[axis] - position[axis] * (contentSize - viewSize);
        anchored[axis] += wantedMin - content.min[axis];
    }
    c->SetAnchoredPosition(anchored);
    NotifyIfMoved();
}

// Positive when the content begins inside the viewport, negative when it ends short: content at
// 20..320 in a view 0..100 gives 20, at -220..80 gives -20. Locked axes and unrestricted movement
// report 0. viewSize is written only when both rects were found.
Engine::Vector2 ScrollView::Overshoot(Engine::Vector2* viewSize) const {
    Engine::Vector2 over{0.0f, 0.0f};
    Bounds view, content;
    if (!Measure(view, content)) return over;
    if (viewSize) *viewSize = view.max - view.min;
    if (movement_ == MovementType::Unrestricted) return over;
    for (int axis = 0; axis < 2; ++axis) {
        if (!Scrolls(axis)) continue;
        const float contentSize = content.max[axis] - content.min[axis];
        const float viewSize = view.max[axis] - view.min[axis];
        if (contentSize <= viewSize) {
            // Too small to scroll: the start edge (left) or the top edge belongs at the viewport's.
            over[axis] = axis == 0 ? content.min[0] - view.min[0] : content.max[1] - view.max[1];
        } else if (content.min[axis] > view.min[axis]) {
            over[axis] = content.min[axis] - view.min[axis];
        } else if (content.max[axis] < view.max[axis]) {
            over[axis] = content.max[axis] - view.max[axis];
        }
        // Rounding in the transforms leaves specks at the edge: the content is there.
        if (std::abs(over[axis]) < 0.001f) over[axis] = 0.0f;
    }
    return over;
}

void ScrollView::Clamp() {
    Engine::RectTransform* c = Content();
    const Engine::Vector2 over = Overshoot();
    if (c && over != Engine::Vector2{0.0f, 0.0f}) c->SetAnchoredPosition(c->AnchoredPosition() - over);
}

float ScrollView::Rubber(float overshoot, float viewSize) {
    if (!(viewSize > 0.0f)) return 0.0f;
    // Grows by about 0.55 per unit at first and approaches the viewport size without reaching it:
    // an overshoot of 100 in a viewport of 100 shows as 100 * (1 - 1 / 1.55), about 35.5.
    const float shown = viewSize * (1.0f - 1.0f / (1.0f + 0.55f * std::abs(overshoot) / viewSize));
    return overshoot < 0.0f ? -shown : shown;
}

void ScrollView::SetInertia(bool on) {
    inertia_ = on;
    if (!on) velocity_ = {0.0f, 0.0f};
}

void ScrollView::SetDecelerationRate(float rate) {
    // NaN needs its own case because clamp would let it through, and it would then spread to the
    // velocity and the position.
    decelerationRate_ = std::isnan(rate) ? 0.0f : std::clamp(rate, 0.0f, 1.0f);
}

void ScrollView::Move(float dt) {
    Engine::RectTransform* c = Content();
    if (!c || !(dt > 0.0f)) return;
    const Engine::Vector2 over = Overshoot();
    Engine::Vector2 anchored = c->AnchoredPosition();
    bool glided = false;
    for (int axis = 0; axis < 2; ++axis) {
        float& v = velocity_[axis];
        if (!Scrolls(axis)) {
            v = 0.0f;
            continue;
        }
        const float x = over[axis];
        if (x != 0.0f && movement_ == MovementType::Elastic && elasticity_ > 0.0f) {
            // The exact step of a critically damped spring, so long frames do not make it swing
            // wildly. With elasticity 0.1, x = 100, v = 0 and dt = 0.1, w is 10, lead is 100 and
            // x2 is 200 / e, about 73.6.
            const float w = 1.0f / elasticity_;
            const float decay = std::exp(-w * dt);
            const float lead = (v + w * x) * dt;
            float x2 = (x + lead) * decay;
            v = (v - w * lead) * decay;
            if (std::abs(x2) < 0.5f && std::abs(v) < 1.0f) x2 = v = 0.0f;
            anchored[axis] += x2 - x;
        } else if (x != 0.0f) {
            anchored[axis] -= x;  // clamped, or no spring: straight back
            v = 0.0f;
        } else if (inertia_ && v != 0.0f) {
            // The rate is the share of speed kept per second: at 0.25, half a second leaves 0.25 ^
            // 0.5 = 0.5 of it, however many frames that takes.
            v *= std::pow(decelerationRate_, dt);
            if (std::abs(v) < 1.0f) v = 0.0f;
            anchored[axis] += v * dt;
            glided = true;
        } else {
            v = 0.0f;
        }
    }
    if (anchored != c->AnchoredPosition()) c->SetAnchoredPosition(anchored);
    if (glided && movement_ == MovementType::Clamped) {
        // A clamped glide stops at the edge it reaches.
        const Engine::Vector2 past = Overshoot();
        // Read before Clamp, which removes the overshoot that shows which axes hit an edge.
        for (int axis = 0; axis < 2; ++axis)
            if (past[axis] != 0.0f) velocity_[axis] = 0.0f;
        Clamp();
    }
}

void ScrollView::RecordSample() {
    Engine::RectTransform* c = Content();
    if (!c) return;
    const double now = Engine::Time::UnscaledNow();
    // A drag event and the late update can share one time stamp; overwriting keeps the sample
    // times distinct.
    if (!samples_.empty() && samples_.back().time == now) samples_.back().position = c->AnchoredPosition();
    else samples_.push_back({now, c->AnchoredPosition()});
    // Keep the window's samples and the last one before it, for frames longer than the window.
    auto keep = std::find_if(samples_.begin(), samples_.end(), [&](const Sample& s) { return s.time >= WindowStart(); });
    if (keep != samples_.begin()) samples_.erase(samples_.begin(), keep - 1);
}

double ScrollView::WindowStart() const {
    return Engine::Time::UnscaledNow() - kVelocityWindow - 0.001;  // a millisecond's slack for the clock's rounding
}

void ScrollView::NotifyIfMoved() {
    Engine::Vector2 now = NormalizedPosition();
    if (hasLast_ && now == lastNotified_) return;
    const bool first = !hasLast_;
    // Stored before the listeners run, so one that moves the content again is compared with the
    // new position.
    lastNotified_ = now;
    hasLast_ = true;
    if (!first) onValueChanged_.Invoke(now);
}

void ScrollView::OnEnable() {
    // Forgets the last position, so the call below only takes a new baseline and raises nothing.
    hasLast_ = false;
    NotifyIfMoved();
}

void ScrollView::LateUpdate() {
    // Sampling goes on while the pointer rests, so holding still before the release brings the
    // speed down. The release frame is skipped because the drag has already placed the content in
    // it.
    if (dragging_) RecordSample();
    else if (Engine::Time::FrameCount() != releaseFrame_) Move(Engine::Time::UnscaledDeltaTime());
    NotifyIfMoved();
}

void ScrollView::OnInitializePotentialDrag(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    const Engine::Vector2 over = Overshoot();
    // An axis past its edge keeps its velocity so the spring carries on.
    for (int axis = 0; axis < 2; ++axis)
        if (over[axis] == 0.0f) velocity_[axis] = 0.0f;
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    Engine::RectTransform* c = Content();
    Engine::RectTransform* v = Viewport();
    if (e.button != PointerButton::Left || !c || !v) return;
    dragging_ = true;
    velocity_ = {0.0f, 0.0f};
    // Measured from the press, so the distance moved before the drag began counts too.
    Engine::Vector3 p = v->InverseTransformPoint({e.pressPosition.x, e.pressPosition.y, 0.0f});
    dragStartPointer_ = {p.x, p.y};
    dragStartContent_ = c->AnchoredPosition();
    if (movement_ == MovementType::Elastic) {
        // Caught while springing back: start from the pull that shows it where it is.
        Engine::Vector2 viewSize{0.0f};
        const Engine::Vector2 over = Overshoot(&viewSize);
        for (int axis = 0; axis < 2; ++axis) {
            const float x = over[axis], size = viewSize[axis];
            if (x == 0.0f || !(size > 0.0f)) continue;
            const float shown = std::min(std::abs(x), 0.99f * size);
            // Inverse of Rubber: 35.5 shown in a viewport of 100 gives a pull of about 100, so the
            // drag starts from what is on screen without a jump. The cap at 0.99 of the size keeps
            // size - shown above zero.
            const float pull = size / 0.55f * shown / (size - shown);
            dragStartContent_[axis] += (x < 0.0f ? -pull : pull) - x;
        }
    }
    samples_.clear();
    RecordSample();
}

void ScrollView::OnDrag(const PointerEventData& e) {
    Engine::RectTransform* c = Content();
    Engine::RectTransform* v = Viewport();
    if (!dragging_ || !c || !v) return;
    Engine::Vector3 p = v->InverseTransformPoint({e.position.x, e.position.y, 0.0f});
    Engine::Vector2 delta = Engine::Vector2{p.x, p.y} - dragStartPointer_;
    Engine::Vector2 anchored = dragStartContent_ + delta;
    if (!horizontal_) anchored.x = c->AnchoredPosition().x;
    if (!vertical_) anchored.y = c->AnchoredPosition().y;
    // The raw position must be set first, as Overshoot measures the transform. Working from the
    // drag start keeps the rubber from being applied to its own result.
    c->SetAnchoredPosition(anchored);
    if (movement_ == MovementType::Clamped) {
        Clamp();
    } else if (movement_ == MovementType::Elastic) {
        Engine::Vector2 viewSize{0.0f};
        const Engine::Vector2 over = Overshoot(&viewSize);
        for (int axis = 0; axis < 2; ++axis) anchored[axis] += Rubber(over[axis], viewSize[axis]) - over[axis];
        if (anchored != c->AnchoredPosition()) c->SetAnchoredPosition(anchored);
    }
    RecordSample();
    NotifyIfMoved();
}

void ScrollView::OnScroll(const PointerEventData& e) {
    Engine::RectTransform* c = Content();
    if (!c || dragging_ || e.scrollDelta == 0.0f) return;
    Engine::Vector2 anchored = c->AnchoredPosition();
    const float move = e.scrollDelta * scrollSensitivity_;
    // y grows upwards, so with a positive sensitivity a positive step lowers the content and
    // reveals what is above. The vertical axis takes the wheel when both scroll.
    if (vertical_) anchored.y -= move;
    else if (horizontal_) anchored.x += move;
    else return;
    velocity_ = {0.0f, 0.0f};
    c->SetAnchoredPosition(anchored);
    // Applies in elastic mode as well, so the wheel does not stretch the content past its edge.
    Clamp();
    NotifyIfMoved();
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    if (!dragging_) return;
    RecordSample();
    dragging_ = false;
    releaseFrame_ = Engine::Time::FrameCount();
    velocity_ = {0.0f, 0.0f};
    // The speed over the window: from its oldest sample, or from the last one before it when the
    // frame that ends the drag is longer than the window.
    const double now = Engine::Time::UnscaledNow();
    auto from = std::find_if(samples_.begin(), samples_.end(), [&](const Sample& s) { return s.time >= WindowStart(); });
    // Steps back when the window's only sample is from this instant, which would give no interval
    // to divide by. A move of 30 units over 0.1 seconds gives a velocity of 300.
    if (from != samples_.begin() && (from == samples_.end() || from->time >= now)) --from;
    if (Engine::RectTransform* c = Content(); c && inertia_ && from != samples_.end() && now - from->time > 1e-4)
        velocity_ = (c->AnchoredPosition() - from->position) / static_cast<float>(now - from->time);
    samples_.clear();
    // Comes after the velocity is taken, as clamping moves the content. With a working spring the
    // overshoot is left for Move to bring back.
    if (movement_ != MovementType::Elastic || elasticity_ <= 0.0f) Clamp();
    NotifyIfMoved();
}

void ScrollView::StopMovement() {
    velocity_ = {0.0f, 0.0f};
    samples_.clear();
    if (!dragging_) return;
    // Further drag events are ignored until a new drag begins, and no release speed is taken from
    // the samples.
    dragging_ = false;
    releaseFrame_ = Engine::Time::FrameCount();
    if (movement_ != MovementType::Elastic || elasticity_ <= 0.0f) Clamp();
    NotifyIfMoved();
}

std::string ScrollView::Describe() const {
    Engine::Vector2 p = NormalizedPosition();
    return fmt::format("ScrollView position ({:g}, {:g})", p.x, p.y) + (Content() ? "" : " no content");
}

}  // namespace Framework
