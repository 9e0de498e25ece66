#include "platform/framework/widget_scroll_view.h"

#include <fmt/format.h>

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
        result[axis] = (view.min[axis] - content.min[axis]) / (contentSize - viewSize);
    }
    return result;
}

void ScrollView::SetNormalizedPosition(Engine::Vector2 position) {
    Engine::RectTransform* c = Content();
    Bounds view, content;
    if (!c || !Measure(view, content)) return;
    if (movement_ != MovementType::Unrestricted) position = {Engine::Clamp01(position.x), Engine::Clamp01(position.y)};
    Engine::Vector2 anchored = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float contentSize = content.max[axis] - content.min[axis];
        const float viewSize = view.max[axis] - view.min[axis];
        if (contentSize <= viewSize) continue;  // nothing to scroll on this axis
        const float wantedMin = view.min[axis] - position[axis] * (contentSize - viewSize);
        anchored[axis] += wantedMin - content.min[axis];
    }
    c->SetAnchoredPosition(anchored);
    NotifyIfMoved();
}

void ScrollView::Clamp() {
    if (movement_ == MovementType::Unrestricted) return;
    Engine::RectTransform* c = Content();
    Bounds view, content;
    if (!c || !Measure(view, content)) return;
    Engine::Vector2 anchored = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal_ : vertical_)) continue;
        const float contentSize = content.max[axis] - content.min[axis];
        const float viewSize = view.max[axis] - view.min[axis];
        float offset = 0.0f;
        if (contentSize <= viewSize) {
            // Too small to scroll: the start edge (left) or the top edge stays at the viewport's.
            offset = axis == 0 ? view.min[0] - content.min[0] : view.max[1] - content.max[1];
        } else if (content.min[axis] > view.min[axis]) {
            offset = view.min[axis] - content.min[axis];
        } else if (content.max[axis] < view.max[axis]) {
            offset = view.max[axis] - content.max[axis];
        }
        anchored[axis] += offset;
    }
    if (anchored != c->AnchoredPosition()) c->SetAnchoredPosition(anchored);
}

void ScrollView::NotifyIfMoved() {
    Engine::Vector2 now = NormalizedPosition();
    if (hasLast_ && now == lastNotified_) return;
    const bool first = !hasLast_;
    lastNotified_ = now;
    hasLast_ = true;
    if (!first) onValueChanged_.Invoke(now);
}

void ScrollView::OnEnable() {
    hasLast_ = false;
    NotifyIfMoved();
}

void ScrollView::LateUpdate() {
    if (!dragging_ && movement_ != MovementType::Unrestricted) Clamp();
    NotifyIfMoved();
}

void ScrollView::OnBeginDrag(const PointerEventData& e) {
    Engine::RectTransform* c = Content();
    Engine::RectTransform* v = Viewport();
    if (e.button != PointerButton::Left || !c || !v) return;
    dragging_ = true;
    Engine::Vector3 p = v->InverseTransformPoint({e.pressPosition.x, e.pressPosition.y, 0.0f});
    dragStartPointer_ = {p.x, p.y};
    dragStartContent_ = c->AnchoredPosition();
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
    c->SetAnchoredPosition(anchored);
    if (movement_ == MovementType::Clamped) Clamp();
    NotifyIfMoved();
}

void ScrollView::OnScroll(const PointerEventData& e) {
    Engine::RectTransform* c = Content();
    if (!c || dragging_ || e.scrollDelta == 0.0f) return;
    Engine::Vector2 anchored = c->AnchoredPosition();
    const float move = e.scrollDelta * scrollSensitivity_;
    if (vertical_) anchored.y -= move;
    else if (horizontal_) anchored.x += move;
    else return;
    c->SetAnchoredPosition(anchored);
    Clamp();
    NotifyIfMoved();
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    StopMovement();
}

void ScrollView::StopMovement() {
    if (!dragging_) return;
    dragging_ = false;
    Clamp();
    NotifyIfMoved();
}

std::string ScrollView::Describe() const {
    Engine::Vector2 p = NormalizedPosition();
    return fmt::format("ScrollView position ({:g}, {:g})", p.x, p.y) + (Content() ? "" : " no content");
}

}  // namespace Framework
